#pragma once

#include "platform/ports/pause.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// Sleeps on the calling thread; the event loop waits too. A stop ends the
// pause at once (WaitAbandoned).
class ThreadPause : public Pause {
  public:
    explicit ThreadPause(StopRequest& stop) : stop_(stop) {}

    void Sleep(std::chrono::milliseconds duration) override;

  private:
    StopRequest& stop_;
};

}  // namespace vellicord

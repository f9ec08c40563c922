#pragma once

#include "platform/ports/pause.hpp"

namespace vellicord {

// Sleeps on the calling thread; the event loop waits too.
class ThreadPause : public Pause {
  public:
    void Sleep(std::chrono::milliseconds duration) override;
};

}  // namespace vellicord

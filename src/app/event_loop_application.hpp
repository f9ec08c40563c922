#pragma once

#include "platform/ports/application.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// The program as its Qt event loop: Quit ends the loop and every nested one,
// and raises `stop`, so a wait the stop came in abandons its work.
class EventLoopApplication : public Application {
  public:
    explicit EventLoopApplication(StopRequest& stop) : stop_(stop) {}

    void Quit() override;

  private:
    StopRequest& stop_;
};

}  // namespace vellicord

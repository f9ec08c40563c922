#pragma once

#include "platform/ports/application.hpp"

namespace vellicord {

// The program as its Qt event loop: Quit ends the loop and every nested one.
class EventLoopApplication : public Application {
  public:
    void Quit() override;
};

}  // namespace vellicord

/*
 * Stands in for the application, counting each Quit call instead of quitting.
 */
#pragma once

#include "platform/ports/application.hpp"

namespace vellicord::fakes {

class FakeApplication : public Application {
  public:
    void Quit() override { ++quits; }

    int quits = 0;
};

}  // namespace vellicord::fakes

/*
 * Claim succeeds unless the test sets anotherRunning, which makes it fail as a second copy would.
 */
#pragma once

#include "platform/ports/single_instance.hpp"

namespace vellicord::fakes {

class FakeSingleInstance : public SingleInstance {
  public:
    bool Claim() override { return !anotherRunning; }

    bool anotherRunning = false;
};

}  // namespace vellicord::fakes

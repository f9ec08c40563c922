#pragma once

#include <chrono>

namespace vellicord {

// A local wall-clock date-time with second resolution.
using LocalTime = std::chrono::local_seconds;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
};

}  // namespace vellicord

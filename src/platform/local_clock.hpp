#pragma once

#include "platform/ports/clock.hpp"

namespace vellicord {

// The system's local wall-clock time, in the user's time zone.
class LocalClock : public Clock {
  public:
    LocalTime Now() const override;
};

}  // namespace vellicord

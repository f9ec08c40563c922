#pragma once

#include "platform/ports/instant_clock.hpp"

namespace vellicord {

// The system's real-time clock, with the local time zone's offset.
class SystemInstantClock : public InstantClock {
  public:
    Instant Now() const override;
};

// The local time zone's offsets, after TZ or /etc/localtime.
class SystemUtcOffsets : public UtcOffsets {
  public:
    std::int32_t At(std::int64_t epochSeconds) const override;
};

}  // namespace vellicord

#pragma once

#include <cstdint>

namespace vellicord {

// A moment as an absolute time: seconds since the Unix epoch (UTC) and the
// local offset from UTC in force then, which places it on a local day.
struct Instant {
    std::int64_t epochSeconds = 0;
    std::int32_t utcOffsetSeconds = 0;

    bool operator==(const Instant&) const = default;
};

// The current moment, unlike Clock, which gives only the local wall-clock time.
class InstantClock {
  public:
    virtual ~InstantClock() = default;
    virtual Instant Now() const = 0;
};

// The local offset from UTC at a moment (epoch seconds), after the time zone's rules.
class UtcOffsets {
  public:
    virtual ~UtcOffsets() = default;
    virtual std::int32_t At(std::int64_t epochSeconds) const = 0;
};

}  // namespace vellicord

/*
 * Reads the wall clock as whole epoch seconds and pairs it with the local zone's UTC offset at
 * that moment, taken from localtime_r.
 */
#include "platform/system_instant_clock.hpp"

#include <ctime>

namespace vellicord {

Instant SystemInstantClock::Now() const {
    const std::time_t now = std::time(nullptr);
    return Instant{static_cast<std::int64_t>(now), SystemUtcOffsets().At(now)};
}

std::int32_t SystemUtcOffsets::At(std::int64_t epochSeconds) const {
    const auto moment = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&moment, &local);
    // tm_gmtoff counts seconds east of UTC, so a zone two hours ahead of UTC gives 7200.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

}  // namespace vellicord

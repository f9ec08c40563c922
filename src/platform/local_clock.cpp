#include "platform/local_clock.hpp"

#include <ctime>

namespace vellicord {

LocalTime LocalClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset of local time from UTC at this moment.
    return LocalTime{std::chrono::seconds(now + local.tm_gmtoff)};
}

}  // namespace vellicord

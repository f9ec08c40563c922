/*
 * Splits a local time point into calendar and clock fields with std::chrono and formats them
 * through snprintf into fixed patterns. It also offers minute arithmetic, a count of midnights
 * crossed, weekday names and the building of a time from its fields.
 */
#include "eventlog/date_time.hpp"

#include <array>
#include <cstdio>

namespace vellicord {

namespace {

using namespace std::chrono;

struct Parts {
    int year, month, day, hour, minute, second;
};

// Flooring to days gives midnight of the same day even before the epoch, so the remainder is
// always a time of day from 0 up to 24 hours.
Parts Split(LocalTime time) {
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

template <typename... Args>
std::string Printf(const char* format, Args... args) {
    std::array<char, 64> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

LocalTime AddMinutes(LocalTime time, long long minutes) {
    return time + std::chrono::minutes(minutes);
}

long long DayBoundariesBetween(LocalTime from, LocalTime to) {
    // Counts midnights crossed, not whole 24-hour spans: 23:00 to 01:00 the next day gives 1, and
    // the result is negative when `to` comes before `from`.
    return (floor<days>(to) - floor<days>(from)).count();
}

std::string FormatLogStamp(LocalTime time) {
    const Parts p = Split(time);
    // The year is cut to two digits with % 100, so 1999 prints as 99.
    return Printf("%02d/%02d/%02d (%02d:%02d:%02d) ", p.day, p.month, p.year % 100, p.hour,
                  p.minute, p.second);
}

std::string FormatGeneralDateTime(LocalTime time) {
    const Parts p = Split(time);
    return Printf("%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                  p.second);
}

std::string FormatTimeOfDay(LocalTime time) {
    const Parts p = Split(time);
    return Printf("%02d:%02d:%02d", p.hour, p.minute, p.second);
}

std::string FormatHourMinute(LocalTime time) {
    const Parts p = Split(time);
    return Printf("%02d:%02d", p.hour, p.minute);
}

std::string FormatDayStamp(LocalTime time) {
    const Parts p = Split(time);
    return Printf("%04d%02d%02d", p.year, p.month, p.day);
}

std::string WeekdayName(LocalTime time) {
    static constexpr std::array<const char*, 7> kNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
    // c_encoding numbers Sunday as 0, which matches the order of kNames.
    return kNames[weekday{floor<days>(time)}.c_encoding()];
}

LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    const local_days date{std::chrono::year{year} / month / day};
    return date + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace vellicord

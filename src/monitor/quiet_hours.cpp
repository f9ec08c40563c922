#include "monitor/quiet_hours.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "eventlog/date_time.hpp"

namespace vellicord {

namespace {

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Reads up to two digits at `position`; -1 when there is none.
int ReadTwoDigits(std::string_view text, std::size_t& position, bool exactlyTwo) {
    int value = 0;
    std::size_t digits = 0;
    // At most two digits are taken; a third digit is left for the caller, and position ends just
    // past the digits read.
    while (position < text.size() && digits < 2 &&
           std::isdigit(static_cast<unsigned char>(text[position]))) {
        value = value * 10 + (text[position] - '0');
        ++position;
        ++digits;
    }
    if (digits == 0 || (exactlyTwo && digits != 2))
        return -1;
    return value;
}

}  // namespace

std::string FormatStoredHourMinute(std::string_view stored) {
    std::size_t position = 0;
    const int hour = ReadTwoDigits(stored, position, false);
    // The hour may have one or two digits and must be followed by a colon: "7:05" and "07:05:30"
    // both become "07:05", while anything else is returned unchanged.
    if (hour < 0 || hour > 23 || position >= stored.size() || stored[position++] != ':')
        return std::string(stored);
    const int minute = ReadTwoDigits(stored, position, true);
    if (minute < 0 || minute > 59)
        return std::string(stored);
    if (position < stored.size()) {
        if (stored[position++] != ':')
            return std::string(stored);
        const int second = ReadTwoDigits(stored, position, true);
        // Optional seconds are checked and then dropped; any trailing text returns the stored
        // value unchanged.
        if (second < 0 || second > 59 || position != stored.size())
            return std::string(stored);
    }
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

bool IsQuietTime(Settings& settings, LocalTime now) {
    const std::string today = UpperCase(WeekdayName(now));
    const std::string nowText = FormatHourMinute(now);
    bool quiet = false;
    // Windows are numbered from 1 and read until the first empty Day setting, so a gap in the
    // numbering ends the list.
    for (int number = 1;; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string day = settings.GetSetting(section::TimeExclusion, "Day" + suffix, "");
        if (day.empty())
            break;
        // Day names are compared without regard to case.
        if (UpperCase(day) != today)
            continue;
        const std::string from = FormatStoredHourMinute(
            settings.GetSetting(section::TimeExclusion, "From" + suffix, ""));
        const std::string to =
            FormatStoredHourMinute(settings.GetSetting(section::TimeExclusion, "To" + suffix, ""));
        // Both ends are inclusive and compared as "hh:mm" strings, so at 22:30 a window from
        // "22:00" to "23:15" is quiet; any matching window makes the result true.
        if (nowText >= from && nowText <= to)
            quiet = true;
    }
    return quiet;
}

}  // namespace vellicord

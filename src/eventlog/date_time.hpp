#pragma once

#include <string>

#include "platform/ports/clock.hpp"

namespace vellicord {

// Periods are calendar minutes added to a local date-time.
LocalTime AddMinutes(LocalTime time, long long minutes);

// Number of midnights crossed from `from` to `to` (negative when `to` is earlier).
long long DayBoundariesBetween(LocalTime from, LocalTime to);

// "dd/mm/yy (hh:mm:ss) ": 20 characters, the last one a space.
std::string FormatLogStamp(LocalTime time);
// "dd/mm/yyyy hh:mm:ss": the general date-time of log lines and messages.
std::string FormatGeneralDateTime(LocalTime time);
// "hh:mm:ss"
std::string FormatTimeOfDay(LocalTime time);
// "hh:mm"
std::string FormatHourMinute(LocalTime time);
// "yyyymmdd"
std::string FormatDayStamp(LocalTime time);
// "Sunday" .. "Saturday"
std::string WeekdayName(LocalTime time);

// Builds a local time from its parts; handy for tests and for parsing.
LocalTime MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace vellicord

#pragma once

#include <string>
#include <string_view>

#include "platform/ports/clock.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// A stored time of day as "HH:mm"; text that is not a time of day
// ("H:mm" or "HH:mm", optionally with ":ss") comes back unchanged.
std::string FormatStoredHourMinute(std::string_view stored);

// True when `now` falls in one of the quiet periods of section
// TimeExclusion (Day/From/To + number, counting from 1 until the first empty
// Day): the weekday matches without regard to case and the "HH:mm" of now
// lies between From and To, both ends included.
bool IsQuietTime(Settings& settings, LocalTime now);

}  // namespace vellicord

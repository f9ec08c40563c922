#pragma once

#include <cstdint>
#include <string_view>

#include "settings/settings.hpp"

namespace vellicord {

// What counts as a number, for every reader of a numeric setting:
//   optional blanks (spaces, tabs), an optional sign '+' or '-', decimal digits
//   with an optional '.' and fraction (at least one digit in all), optional
//   blanks. The words True and False (any letter case, blanks around allowed)
//   read as -1 and 0, as stored Boolean text always has. Nothing else: no
//   exponent, no hex, no thousands separators.
//   Examples: "5", " -3 ", "2.5", ".5", "7.", "True". Not numbers: "", "abc", "1,5", "1e3".
// Text that is not a number raises RunTimeError 13 (Type mismatch).
// Integer targets round half to even ("2.5" -> 2, "3.5" -> 4) and raise
// RunTimeError 6 (Overflow) when the rounded value does not fit.
std::int16_t ToInteger(std::string_view text);  // 16-bit
std::int32_t ToLong(std::string_view text);     // 32-bit
double ToDouble(std::string_view text);

// A Boolean setting such as LogToDisk: "True" or "False", or a number where
// non-zero is true; anything else raises RunTimeError 13.
bool ToBoolean(std::string_view text);

// A switch is on only when its numeric value equals 1 (so "True", being -1, is off).
bool IsOn(std::string_view text);

// Shorthands for the common read-and-convert of section Settings.
std::int16_t ReadInteger(Settings& settings, std::string_view key, long long defaultValue);
std::int32_t ReadLong(Settings& settings, std::string_view key, long long defaultValue);
bool ReadSwitch(Settings& settings, std::string_view key, long long defaultValue);

}  // namespace vellicord

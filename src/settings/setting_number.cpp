#include "settings/setting_number.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsDecimal(std::string_view digits) {
    std::size_t i = 0;
    bool sawDigit = false;
    for (; i < digits.size() && IsDigit(digits[i]); ++i)
        sawDigit = true;
    if (i < digits.size() && digits[i] == '.') {
        for (++i; i < digits.size() && IsDigit(digits[i]); ++i)
            sawDigit = true;
    }
    // Rejects text with no digit at all ("", ".", "+") and any character after the fraction, such
    // as the 'e' of "1e3", so from_chars never sees an exponent.
    return sawDigit && i == digits.size();
}

std::optional<double> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (EqualsIgnoringCase(text, "True"))
        return -1.0;
    if (EqualsIgnoringCase(text, "False"))
        return 0.0;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        // The sign is stripped here because IsDecimal accepts digits only, so "--5" and "+-5" fail
        // there.
        text.remove_prefix(1);
    }
    if (!IsDecimal(text))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Without an exponent only a whole part of 1 or more can be too big;
        // a fraction too small for a double is as good as 0.
        const std::string_view whole = text.substr(0, text.find('.'));
        if (whole.find_first_not_of('0') != std::string_view::npos)
            throw RunTimeError(ErrorNumber::Overflow);
        // The sign is kept, so a negative fraction too small for a double gives -0.0.
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

template <typename Integer>
Integer ToRoundedInteger(std::string_view text) {
    const double rounded = std::nearbyint(ToDouble(text));  // default mode: half to even
    if (rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Integer>::max())) {
        throw RunTimeError(ErrorNumber::Overflow);
    }
    return static_cast<Integer>(rounded);
}

}  // namespace

double ToDouble(std::string_view text) {
    const auto value = ParseNumber(text);
    if (!value)
        throw RunTimeError(ErrorNumber::TypeMismatch);
    return *value;
}

std::int16_t ToInteger(std::string_view text) {
    return ToRoundedInteger<std::int16_t>(text);
}

std::int32_t ToLong(std::string_view text) {
    return ToRoundedInteger<std::int32_t>(text);
}

bool ToBoolean(std::string_view text) {
    const std::string_view word = TrimBlanks(text);
    if (EqualsIgnoringCase(word, "True"))
        return true;
    if (EqualsIgnoringCase(word, "False"))
        return false;
    return ToDouble(text) != 0;
}

bool IsOn(std::string_view text) {
    return ToDouble(text) == 1;
}

std::int16_t ReadInteger(Settings& settings, std::string_view key, long long defaultValue) {
    return ToInteger(settings.GetSetting(section::Settings, key, defaultValue));
}

std::int32_t ReadLong(Settings& settings, std::string_view key, long long defaultValue) {
    return ToLong(settings.GetSetting(section::Settings, key, defaultValue));
}

bool ReadSwitch(Settings& settings, std::string_view key, long long defaultValue) {
    return IsOn(settings.GetSetting(section::Settings, key, defaultValue));
}

}  // namespace vellicord

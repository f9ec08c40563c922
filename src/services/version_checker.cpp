#include "services/version_checker.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "eventlog/error_trap.hpp"
#include "monitor/product_version.hpp"
#include "services/update_url.hpp"
#include "services/user_agent.hpp"

namespace vellicord {
namespace {

// A version page holds a short number; anything longer (an error page) is ignored.
constexpr std::size_t kLongestVersionText = 4;

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A whole double's decimal digits, however many (up to 309).
std::string FixedDigits(double whole) {
    char digits[320];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

std::size_t DigitsFrom(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    std::size_t start = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        start = 1;
    std::size_t end = DigitsFrom(text, start);
    if (end < text.size() && text[end] == '.')
        end = DigitsFrom(text, end + 1);
    // from_chars ignores the user's locale: the page always writes ".".
    double value = 0;
    const auto digits = text.substr(start, end - start);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
        return 0;
    return negative ? -value : value;
}

std::string FormatOneDecimal(double value) {
    if (!std::isfinite(value))
        return FixedDigits(value);
    // From 2^52 on every double is whole, and ten times it need not fit anywhere.
    if (std::fabs(value) >= 0x1p52)
        return FixedDigits(value) + ".0";
    // The nudge keeps a decimal half such as 1.15, stored a hair below, rounding up.
    const double nudge = value < 0 ? -1e-9 : 1e-9;
    const double tenths = std::round(value * 10 + nudge);
    std::string digits = FixedDigits(std::fabs(tenths));
    if (digits.size() < 2)
        digits.insert(0, 1, '0');
    digits.insert(digits.size() - 1, 1, '.');
    return (tenths < 0 ? "-" : "") + digits;
}

VersionChecker::VersionChecker(Settings& settings, EventLog& log, PageFetcher& fetcher)
    : settings_(settings), log_(log), fetcher_(fetcher) {}

void VersionChecker::VersionCheck() {
    Trap(log_, "VersionCheck:", [&] {
        const FetchedPage reply = fetcher_.FetchPage(VersionPageUrl(settings_), UserAgent());
        // An error page, however short, holds no version.
        if (!reply.Succeeded())
            return;
        const std::string& page = reply.text;
        if (CharacterCount(page) > kLongestVersionText)
            return;
        const double remote = LeadingNumber(page);
        const double local =
            LeadingNumber(std::to_string(kMajorVersion) + "." + std::to_string(kMinorVersion));
        if (local < remote)
            log_.Log("Version " + FormatOneDecimal(remote) + " of Vellicord available.");
    });
}

}  // namespace vellicord

#include "services/version_checker.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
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
    // The nudge keeps a decimal half such as 1.15, stored a hair below, rounding up.
    const double nudge = value < 0 ? -1e-9 : 1e-9;
    const long long tenths = std::llround(value * 10 + nudge);
    const long long whole = std::llabs(tenths);
    return std::string(tenths < 0 ? "-" : "") + std::to_string(whole / 10) + "." +
           std::to_string(whole % 10);
}

VersionChecker::VersionChecker(Settings& settings, EventLog& log, PageFetcher& fetcher)
    : settings_(settings), log_(log), fetcher_(fetcher) {}

void VersionChecker::VersionCheck() {
    Trap(log_, "VersionCheck:", [&] {
        const std::string page = fetcher_.FetchPageText(VersionPageUrl(settings_), UserAgent());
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

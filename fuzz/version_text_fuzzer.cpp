// Any text as the version page: the leading number reads as the C library
// reads the same digits, its one-decimal form reads back to it, and the
// version check logs the one line it should, or nothing.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_page_fetcher.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "fuzz_rules.hpp"
#include "services/logged_messages.hpp"
#include "services/version_checker.hpp"

namespace vellicord {
namespace {

using fuzz::Require;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The sign, digits and fraction the text starts with.
std::string_view NumberPrefix(std::string_view text) {
    // Optional sign, digits, then '.' and digits; no exponent and no leading blanks: "-12.5abc"
    // gives "-12.5", "+.5" gives "+.5", "e3" gives nothing.
    std::size_t end = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (end < text.size() && text[end] == '.') {
        for (++end; end < text.size() && IsDigit(text[end]);)
            ++end;
    }
    return text.substr(0, end);
}

void CheckLeadingNumber(std::string_view text, double number) {
    Require(std::isfinite(number), "a leading number is finite");
    const std::string prefix(NumberPrefix(text));
    // A prefix such as "-" or "." holds no digit, so the text must read 0.
    if (std::none_of(prefix.begin(), prefix.end(), IsDigit)) {
        Require(number == 0, "a text without a leading number reads 0");
        return;
    }
    errno = 0;
    const double library = std::strtod(prefix.c_str(), nullptr);
    // When strtod overflows or underflows, no comparison is made.
    if (errno != ERANGE)
        Require(number == library, "a leading number reads as the C library reads it");
}

bool IsOneDecimal(const std::string& text) {
    // "-0.5" passes; ".5", "5." and "+1.0" fail, since a digit must come before the point, exactly
    // one digit after it, and only '-' may lead.
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    const std::size_t point = text.find('.');
    return point != std::string::npos && point > digits && point + 2 == text.size() &&
           std::all_of(text.begin() + digits, text.begin() + point, IsDigit) &&
           IsDigit(text.back());
}

void CheckOneDecimal(double value) {
    // Infinities and NaN, which the raw bytes below may give, are skipped.
    if (!std::isfinite(value))
        return;
    const std::string text = FormatOneDecimal(value);
    Require(IsOneDecimal(text), "a number is written with one decimal");
    const double back = LeadingNumber(text);
    // Half a tenth plus slack that grows with the magnitude: 2.25 written as "2.2" or as "2.3"
    // lies exactly 0.05 away and passes.
    Require(std::fabs(back - value) <= 0.05 + 1e-9 + std::fabs(value) * 1e-15,
            "a number written with one decimal reads back to within half a tenth");
    // Writing the read-back value again must give the same text.
    Require(FormatOneDecimal(back) == text, "a number written twice is written alike");
}

std::size_t CharacterCount(std::string_view utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é1" (C3 A9 31) counts 2.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void CheckVersionCheck(const std::string& page, double number) {
    fakes::MemorySettings settings;
    settings.Set("LogToDisk", "0");
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log(settings, files, clock, "/logs");
    fakes::FakePageFetcher fetcher;
    // The fetcher holds the text as its one page; VersionCheck runs once on these fakes, and the
    // log's messages are read afterwards.
    fetcher.pages.push_back(page);
    VersionChecker(settings, log, fetcher).VersionCheck();

    const auto messages = testing::LoggedMessages(log);
    // "1.5" logs "Version 1.5 of Vellicord available."; "1" is not above 1.0, and "1.50000" is
    // longer than four characters, so both log nothing.
    if (CharacterCount(page) <= 4 && number > 1.0) {
        Require(messages.size() == 1 && messages[0] == "Version " + FormatOneDecimal(number) +
                                                           " of Vellicord available.",
                "a higher version on the page is logged once");
    } else {
        Require(messages.empty(), "a page without a higher version logs nothing");
    }
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    // Built with its size, so embedded NULs stay in the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double number = LeadingNumber(text);
    CheckLeadingNumber(text, number);
    CheckOneDecimal(number);
    CheckVersionCheck(text, number);
    // The same bytes as a double: every value, not only those a text can give.
    if (size >= sizeof(double)) {
        double raw = 0;
        // memcpy reads the first bytes as a double without breaking aliasing rules, so NaN,
        // infinities and extreme values reach CheckOneDecimal.
        std::memcpy(&raw, data, sizeof raw);
        CheckOneDecimal(raw);
    }
    return 0;
}

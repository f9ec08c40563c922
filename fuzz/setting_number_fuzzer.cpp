// Any text read as a number: each reader gives a value or raises error 13
// (not a number) or 6 (too big), and the readers agree with one another and
// with the C library's own reading of the same digits.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "fuzz_rules.hpp"
#include "platform/ports/run_time_error.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {
namespace {

using fuzz::Require;

// One reader's outcome: a value with error 0, or no value and the error number raised.
template <typename T>
struct Reading {
    std::optional<T> value;
    int error = 0;
};

template <typename Read>
auto Attempt(Read read) -> Reading<decltype(read())> {
    try {
        return {read(), 0};
    } catch (const RunTimeError& error) {
        Require(error.Number() == 13 || error.Number() == 6,
                "a number's text raises only error 13 or 6");
        return {std::nullopt, error.Number()};
    }
}

std::string WithoutBlanks(std::string_view text) {
    // Only spaces and tabs are stripped; text with other whitespace at its ends goes to strtod as
    // it stands.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

bool IsWord(const std::string& text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // OR with 0x20 maps an upper-case ASCII letter to its lower case and maps no other byte
        // onto a lower-case letter, so only "TRUE", "True", "true" and the like match.
        if ((text[i] | 0x20) != word[i])
            return false;
    }
    return true;
}

// What strtod makes of the whole text, with whether the value lies beyond
// the largest double; nothing when it reads only part of it.
std::optional<std::pair<double, bool>> LibraryReading(const std::string& text) {
    // strtod stops at an embedded NUL, so c_str would hide the bytes after it; such text is not
    // compared at all.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    // Cleared so that an ERANGE seen afterwards comes from this call.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    // ERANGE with an infinite result marks overflow; an underflow also sets ERANGE but leaves a
    // finite value, so it is not flagged.
    return std::pair{value, errno == ERANGE && std::isinf(value)};
}

template <typename Integer>
void CheckInteger(const Reading<double>& real, const Reading<Integer>& whole) {
    // When the double reader fails, the integer reader must fail with the same error number.
    if (!real.value) {
        Require(whole.error == real.error, "an integer reader fails as the real one does");
        return;
    }
    // nearbyint in the default rounding mode rounds ties to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(*real.value);
    const bool fits = rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
                      rounded <= static_cast<double>(std::numeric_limits<Integer>::max());
    if (fits)
        Require(whole.value && *whole.value == rounded, "an integer is the value rounded to even");
    else
        Require(whole.error == 6, "an integer out of range raises error 6");
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    using fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The double reading is the reference the integer and Boolean readers are held to.
    const auto real = Attempt([&] { return ToDouble(text); });
    CheckInteger(real, Attempt([&] { return ToInteger(text); }));
    CheckInteger(real, Attempt([&] { return ToLong(text); }));

    const auto boolean = Attempt([&] { return ToBoolean(text); });
    const auto on = Attempt([&] { return IsOn(text); });
    if (real.value) {
        Require(std::isfinite(*real.value), "a number read is finite");
        // An optional compared with a plain value is equal only when it holds one, so these also
        // demand that the reader succeeded.
        Require(boolean.value == (*real.value != 0), "a number is true when it is not 0");
        Require(on.value == (*real.value == 1), "a switch is on when it is 1");
    } else {
        Require(boolean.error == real.error && on.error == real.error,
                "the Boolean readers fail as the number reader does");
    }

    const std::string bare = WithoutBlanks(text);
    // The words are checked before strtod, which does not read them, and end the run early.
    if (IsWord(bare, "true") || IsWord(bare, "false")) {
        Require(real.value == (IsWord(bare, "true") ? -1.0 : 0.0), "True is -1 and False 0");
        return 0;
    }
    // The library reads the trimmed text, since strtod does not accept trailing blanks as part of
    // the number.
    const auto library = LibraryReading(bare);
    if (real.value) {
        Require(library && library->first == *real.value,
                "a number reads as the C library reads its digits");
    } else if (real.error == 6) {
        // An error 13 is held to nothing here; error 6 is allowed only where strtod, reading the
        // whole text, also overflowed to infinity.
        Require(library && library->second, "only a number beyond the largest double overflows");
    }
    return 0;
}

// Any reply body under any content type: its text has CR LF line ends only,
// no blank line or blank at either end, no control character but tabs and
// line ends, is UTF-8 when it comes from HTML, keeps every other character
// of a plain body, and is the same each time.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz_rules.hpp"
#include "net/page_text.hpp"

namespace vellicord {
namespace {

using fuzz::Require;

// Ready-made types for PickValueInArray: letter case, quoted and unquoted charsets, a parameter
// with no space, and non-HTML types; IsHtml counts the empty one as HTML.
constexpr const char* kContentTypes[] = {
    "",
    "text/html",
    "text/html; charset=utf-8",
    "text/html; charset=\"ISO-8859-1\"",
    "TEXT/HTML;charset=windows-1252",
    "application/xhtml+xml",
    "text/plain",
    "text/plain; charset=utf-8",
    "application/octet-stream",
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || IsLineEnd(c);
}

bool HasOnlyCrLf(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR passes only when an LF follows and an LF only when a CR precedes it; "a\r\nb"
        // passes, while "a\rb" and "a\n" fail at the lone byte.
        const bool crBeforeLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        const bool lfAfterCr = text[i] == '\n' && i > 0 && text[i - 1] == '\r';
        if (IsLineEnd(text[i]) && !crBeforeLf && !lfAfterCr)
            return false;
    }
    return true;
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab, CR and LF are allowed; every other byte below 0x20 and DEL count, while bytes 0x80 and
    // above never do.
    return (byte < 0x20 && c != '\t' && !IsLineEnd(c)) || byte == 0x7F;
}

std::string WithoutControls(std::string_view text) {
    std::string rest(text);
    std::erase_if(rest, IsControl);
    return rest;
}

std::string WithoutLineEnds(std::string_view text) {
    std::string rest(text);
    std::erase_if(rest, IsLineEnd);
    return rest;
}

std::size_t LineEnds(std::string_view text) {
    std::size_t count = 0;
    // A CR LF pair counts once, through its LF, and a lone CR or LF counts once each:
    // "a\r\nb\rc\n" gives 3. This lets a body with any line ends be matched against text that has
    // CR LF only.
    for (std::size_t i = 0; i < text.size(); ++i)
        count +=
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return count;
}

std::string_view Trimmed(std::string_view text) {
    // Strips spaces, tabs, CR and LF from both ends.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsHtml(std::string type) {
    // The copy taken by value is lowered, and only the part before the first ';' is kept and
    // trimmed (with no ';' the whole string): "TEXT/HTML;charset=windows-1252" gives "text/html".
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view media = Trimmed(std::string_view(type).substr(0, type.find(';')));
    return media.empty() || media == "text/html" || media == "application/xhtml+xml";
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    using fuzz::Require;
    FuzzedDataProvider input(data, size);
    // The first byte chooses between a free-form type of up to 48 characters and one from the
    // list; the body takes every byte left.
    const std::string contentType = input.ConsumeBool() ? input.ConsumeRandomLengthString(48)
                                                        : input.PickValueInArray(kContentTypes);
    const std::string body = input.ConsumeRemainingBytesAsString();

    const std::string text = PageText(body, contentType);
    // A second call on the same input catches any state carried from one call to the next.
    Require(PageText(body, contentType) == text, "the same reply gives the same text");
    Require(HasOnlyCrLf(text), "lines end in CR LF and nowhere else");
    Require(!text.starts_with("\r\n") && !text.ends_with("\r\n"), "no blank line at either end");
    Require(std::none_of(text.begin(), text.end(), IsControl), "no control character");
    if (IsHtml(contentType)) {
        Require(fuzz::IsUtf8(text), "a page's text is UTF-8");
    } else {
        // Controls removed and blanks trimmed from the body: " a\nb\r\n" keeps "a\nb", so the text
        // must read "a", "b" with one line end between them in any form, and then CR LF is the
        // only form allowed.
        const std::string printable = WithoutControls(body);
        const std::string_view kept = Trimmed(printable);
        Require(text.size() == 0 || (!IsBlank(text.front()) && !IsBlank(text.back())),
                "a plain body loses its blanks at either end");
        Require(WithoutLineEnds(text) == WithoutLineEnds(kept) && LineEnds(text) == LineEnds(kept),
                "a plain body keeps every character and line");
    }
    return 0;
}

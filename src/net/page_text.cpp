/*
 * Turns a reply body into displayed text by its lowercased media type. HTML, XHTML or no type goes
 * through HtmlToText with the header's charset; any other body keeps its content but has its line
 * ends rewritten. Both paths drop control characters and trim blanks at either end.
 */
#include "net/page_text.hpp"

#include <algorithm>
#include <cctype>

#include "net/control_characters.hpp"
#include "net/html_text.hpp"

namespace vellicord {
namespace {

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whatever the server's line ends, the text uses CR LF, as a browser's does.
std::string WithCrLf(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each CR, LF or CR LF pair yields one CR LF: "a\rb\nc\r\nd" becomes a, b, c, d joined by
        // three CR LFs.
        if (text[i] == '\r' || text[i] == '\n') {
            lines += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

std::string Charset(const std::string& contentType) {
    const auto at = contentType.find("charset=");
    if (at == std::string::npos)
        return {};
    // 8 is the length of "charset="; the value ends at a semicolon or blank and loses its quotes,
    // so 'charset="utf-8"; x' gives utf-8. It is called on the lowercased type, so "CHARSET="
    // matches too.
    std::string charset = contentType.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t"));
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    return charset;
}

}  // namespace

std::string PageText(std::string_view body, std::string_view contentType) {
    const std::string type = Lowercase(contentType);
    const std::string mediaType(Trim(type.substr(0, type.find(';'))));
    // A reply without a type is sniffed as HTML, as browsers do.
    if (mediaType.empty() || mediaType == "text/html" || mediaType == "application/xhtml+xml")
        return std::string(Trim(WithoutControlCharacters(HtmlToText(body, Charset(type)))));
    return WithCrLf(Trim(WithoutControlCharacters(std::string(body))));
}

}  // namespace vellicord

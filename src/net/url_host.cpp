/*
 * Extracts the host from a URL. The part before "://" must be a valid scheme. The authority runs
 * up to the first '/', '?' or '#', and user information and port are stripped from it.
 */
#include "net/url_host.hpp"

#include <algorithm>
#include <cctype>

namespace vellicord {

namespace {

bool IsScheme(const std::string& text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                      c == '.';
           });
}

}  // namespace

std::string UrlHost(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || !IsScheme(url.substr(0, schemeEnd)))
        return "";
    const auto start = schemeEnd + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // The last '@' counts, so "a@b:c@host" leaves host.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    // A bracketed IPv6 literal keeps its brackets and the colons inside them; an unclosed '['
    // gives "".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace vellicord

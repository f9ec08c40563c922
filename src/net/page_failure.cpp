/*
 * Builds the one-line failure text: the server from UrlHost when there is one, then the reason.
 */
#include "net/page_failure.hpp"

#include <algorithm>

#include "net/url_host.hpp"

namespace vellicord {

std::string PageFailureText(const std::string& url, const std::string& reason) {
    const std::string host = UrlHost(url);
    std::string text =
        "Cannot load the page" + (host.empty() ? std::string() : " from " + host) + ": " + reason;
    // A reason's line ends become spaces, keeping one line; any left at the end are dropped by the
    // loop below.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace vellicord

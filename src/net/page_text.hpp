#pragma once

#include <string>
#include <string_view>

namespace vellicord {

// The text a browser shows for a reply `body` of type `contentType` (the
// Content-Type header, "" when none): an HTML page's visible text, any other
// body as it is, its line ends made CR LF and blanks at either end removed.
// Control characters other than tabs and line ends are left out.
std::string PageText(std::string_view body, std::string_view contentType);

}  // namespace vellicord

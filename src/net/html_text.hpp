#pragma once

#include <string>
#include <string_view>

namespace vellicord {

// The visible text of an HTML page's body, as a browser's innerText gives
// it: runs of blanks collapsed to one space, a line break around each block
// (paragraph, heading, list item, table row, ...) and at each <br>, table
// cells parted by a tab, <pre> kept as written, scripts and styles left out.
// Lines are joined with CR LF; blank lines at either end are dropped.
// `encoding` is the charset the server named, "" to let the page say.
// Malformed markup is read as a browser would read it; a page without a body
// gives "".
std::string HtmlToText(std::string_view html, const std::string& encoding = {});

}  // namespace vellicord

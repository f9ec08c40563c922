#pragma once

#include <string>

namespace vellicord {

// `text` without what no browser shows and a terminal would obey: control
// characters other than tabs and line ends, NUL and DEL included. Servers'
// replies pass through here on their way to the log and the mail.
std::string WithoutControlCharacters(std::string text);

}  // namespace vellicord

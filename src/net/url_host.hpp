#pragma once

#include <string>

namespace vellicord {

// The server's name as the URL gives it ("example.org", "[::1]"), never its
// user information or port; "" when the text is no URL with a server.
std::string UrlHost(const std::string& url);

}  // namespace vellicord

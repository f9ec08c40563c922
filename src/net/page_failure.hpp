#pragma once

#include <string>

namespace vellicord {

// The page text of a request that brought no page: one line naming the
// server and the reason, as a browser's error page would. The helper writes
// it for what went wrong on the network, the monitor for what went wrong
// with the helper.
std::string PageFailureText(const std::string& url, const std::string& reason);

}  // namespace vellicord

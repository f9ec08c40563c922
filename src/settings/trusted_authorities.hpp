#pragma once

#include <string_view>

namespace vellicord {

// Section Settings: a file of certificate authorities (PEM) that HTTPS
// requests and mail over TLS trust besides the system's; "" for none.
inline constexpr std::string_view kTrustedCAFileKey = "TrustedCAFile";

}  // namespace vellicord

#pragma once

#include <functional>
#include <string>

namespace vellicord {

// Names the extra certificate-authority file (PEM) a request should trust
// beside the system's, read afresh for every request; "" for none.
using TrustedAuthorities = std::function<std::string()>;

}  // namespace vellicord

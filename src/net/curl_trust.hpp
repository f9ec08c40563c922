#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>

namespace vellicord {

// Names the extra certificate-authority file a request should trust, read
// afresh for every request; "" for none.
using TrustedAuthorities = std::function<std::string()>;

// Lets `handle` trust the authorities in `caFile` (PEM) as well as the
// system's, which stay loaded from their directory. The server's certificate
// and name are checked either way; "" changes nothing.
void TrustAuthorities(CURL* handle, const std::string& caFile);

}  // namespace vellicord

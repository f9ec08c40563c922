#include "net/curl_trust.hpp"

namespace vellicord {

void TrustAuthorities(CURL* handle, const std::string& caFile) {
    if (caFile.empty())
        return;
    // The system's bundle gives way to the file, but the system's hashed
    // directory stays in use beside it, so public servers are still trusted.
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
}

}  // namespace vellicord

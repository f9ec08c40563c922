#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/ports/page_fetcher.hpp"

namespace vellicord {

struct PageRequest {
    std::string url;  // user information in it becomes basic authentication
    std::string userAgent;
    std::string caFile;  // an extra PEM file of trusted authorities, "" for none
    std::chrono::milliseconds limit{30000};
    std::size_t bodyLimit = 1 << 20;
};

// Loads the page with HTTP(S) GET, following redirects, and gives its visible
// text. The request takes at most `limit`; a body beyond `bodyLimit` bytes is
// not read, the page being what came before it. HTTPS servers are checked
// against the system's authorities and those in `caFile`. A failure gives one
// line naming the server and the reason, with status 0. Blocks meanwhile.
FetchedPage DownloadPage(const PageRequest& request);

}  // namespace vellicord

#pragma once

#include <chrono>
#include <cstddef>

#include "net/curl_trust.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// Fetches pages with libcurl on a worker thread while the event loop goes on
// running. A request gets `limit` in all; a body beyond `bodyLimit` bytes is
// not read, the page being what came before it. HTTPS servers are checked
// against the system's authorities and those that `trusted` names. A stop
// abandons the request.
class CurlPageFetcher : public PageFetcher {
  public:
    static constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::seconds(30);
    static constexpr std::size_t kDefaultBodyLimit = 1 << 20;

    explicit CurlPageFetcher(StopRequest& stop, std::chrono::milliseconds limit = kDefaultLimit,
                             std::size_t bodyLimit = kDefaultBodyLimit,
                             TrustedAuthorities trusted = {});

    FetchedPage FetchPage(const std::string& url, const std::string& userAgent) override;

  private:
    StopRequest& stop_;
    std::chrono::milliseconds limit_;
    std::size_t bodyLimit_;
    TrustedAuthorities trusted_;
};

}  // namespace vellicord

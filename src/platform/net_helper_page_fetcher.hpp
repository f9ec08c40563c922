#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/net_helper_process.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/stop_request.hpp"
#include "platform/trusted_authorities.hpp"

namespace vellicord {

// Fetches pages through the network helper program `program`, one run per
// page, while the event loop goes on running. A request gets `limit` in all;
// a body beyond `bodyLimit` bytes is not read, the page being what came
// before it. HTTPS servers are checked against the system's authorities and
// those that `trusted` names. A stop abandons the request.
class NetHelperPageFetcher : public PageFetcher {
  public:
    static constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::seconds(30);
    static constexpr std::size_t kDefaultBodyLimit = 1 << 20;

    NetHelperPageFetcher(std::string program, StopRequest& stop,
                         std::chrono::milliseconds limit = kDefaultLimit,
                         std::size_t bodyLimit = kDefaultBodyLimit,
                         TrustedAuthorities trusted = {});

    FetchedPage FetchPage(const std::string& url, const std::string& userAgent) override;

  private:
    NetHelperProcess helper_;
    std::chrono::milliseconds limit_;
    std::size_t bodyLimit_;
    TrustedAuthorities trusted_;
};

}  // namespace vellicord

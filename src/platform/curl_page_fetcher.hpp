#pragma once

#include <chrono>
#include <cstddef>

#include "platform/ports/page_fetcher.hpp"

namespace vellicord {

// Fetches pages with libcurl on a worker thread while the event loop goes on
// running. A request gets `limit` in all; a body beyond `bodyLimit` bytes is
// not read, the page being what came before it.
class CurlPageFetcher : public PageFetcher {
  public:
    static constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::seconds(30);
    static constexpr std::size_t kDefaultBodyLimit = 1 << 20;

    explicit CurlPageFetcher(std::chrono::milliseconds limit = kDefaultLimit,
                             std::size_t bodyLimit = kDefaultBodyLimit);

    FetchedPage FetchPage(const std::string& url, const std::string& userAgent) override;

  private:
    std::chrono::milliseconds limit_;
    std::size_t bodyLimit_;
};

}  // namespace vellicord

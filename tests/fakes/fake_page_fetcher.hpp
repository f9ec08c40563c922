#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/page_fetcher.hpp"

namespace vellicord::fakes {

// Hands out the pages the test queued, one per request, and records each
// request. An empty queue gives an empty page. Every page comes with
// `status`.
class FakePageFetcher : public PageFetcher {
  public:
    struct Request {
        std::string url;
        std::string userAgent;
    };

    FetchedPage FetchPage(const std::string& url, const std::string& userAgent) override {
        requests.push_back({url, userAgent});
        // What runs while a real fetch lets the event loop go on.
        if (whileWaiting)
            whileWaiting();
        if (pages.empty())
            return {{}, status};
        std::string page = std::move(pages.front());
        pages.pop_front();
        return {std::move(page), status};
    }

    std::deque<std::string> pages;
    long status = 200;
    std::vector<Request> requests;
    std::function<void()> whileWaiting;
};

}  // namespace vellicord::fakes

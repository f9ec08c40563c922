#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/page_fetcher.hpp"

namespace vellicord::fakes {

// Hands out the pages the test queued, one per request, and records each
// request. An empty queue gives an empty page.
class FakePageFetcher : public PageFetcher {
  public:
    struct Request {
        std::string url;
        std::string userAgent;
    };

    std::string FetchPageText(const std::string& url, const std::string& userAgent) override {
        requests.push_back({url, userAgent});
        // What runs while a real fetch lets the event loop go on.
        if (whileWaiting)
            whileWaiting();
        if (pages.empty())
            return {};
        std::string page = std::move(pages.front());
        pages.pop_front();
        return page;
    }

    std::deque<std::string> pages;
    std::vector<Request> requests;
    std::function<void()> whileWaiting;
};

}  // namespace vellicord::fakes

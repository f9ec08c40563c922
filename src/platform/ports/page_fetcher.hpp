#pragma once

#include <string>

namespace vellicord {

// A loaded page: its visible text and the HTTP status of the reply, 0 when
// no reply came (the text then says why).
struct FetchedPage {
    std::string text;
    long status = 0;

    bool Succeeded() const { return status >= 200 && status <= 299; }
};

// Loads a web page with HTTP(S) GET and returns its visible text, as a
// browser shows it: the text content of the page's body, lines separated by
// CR LF, without leading or trailing blanks. User information in the URL
// becomes HTTP basic authentication. Returns when the page is complete; user
// interface events go on running meanwhile, and the wait has a hard limit.
// A request that fails or times out gives a one-line text that names the
// server and the reason, as a browser's error page would. An error status
// still gives the server's page, as services explain a refusal there.
class PageFetcher {
  public:
    virtual ~PageFetcher() = default;
    virtual FetchedPage FetchPage(const std::string& url, const std::string& userAgent) = 0;

    std::string FetchPageText(const std::string& url, const std::string& userAgent) {
        return FetchPage(url, userAgent).text;
    }
};

}  // namespace vellicord

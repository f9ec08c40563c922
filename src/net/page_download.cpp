/*
 * Fetches a web page over HTTP or HTTPS with libcurl and turns it into text. Download runs the
 * transfer: CollectBody gathers the body up to its limit, and the reply records the status and
 * Content-Type. DownloadPage then hands the body to PageText. Transfer failures, and empty text
 * from a non-2xx status, are replaced by PageFailureText.
 */
#include "net/page_download.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "net/curl_trust.hpp"
#include "net/page_failure.hpp"
#include "net/page_text.hpp"

namespace vellicord {
namespace {

struct Reply {
    std::string body;
    std::string contentType;
    long status = 0;
    std::string failure;  // why no page came, "" when one did
};

// Points at the body of the Reply being built; `limit` is the most bytes kept.
struct BodySink {
    std::string* body;
    std::size_t limit;
    bool truncated = false;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* sink) {
    auto& target = *static_cast<BodySink*>(sink);
    const std::size_t length = size * count;
    // The body never exceeds the limit, so this subtraction cannot wrap.
    const std::size_t room = target.limit - target.body->size();
    target.body->append(data, std::min(length, room));
    if (length <= room)
        return length;
    // Reading stops here: curl ends the transfer with a write error.
    target.truncated = true;
    return 0;
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

Reply Download(const PageRequest& request) {
    Reply reply;
    const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        reply.failure = "the request could not be prepared";
        return reply;
    }
    char error[CURL_ERROR_SIZE] = "";
    BodySink sink{&reply.body, request.bodyLimit};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    // Only http and https are allowed, for redirects too, and at most 10 redirects are followed.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    // The empty string offers every encoding libcurl supports, and the body arrives in CollectBody
    // already decoded.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limit.count()));
    TrustAuthorities(handle, request.caFile);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(handle);
    // A stop caused by the body limit is not a failure: the part that was read is kept, and the
    // status is still read.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.truncated)) {
        reply.failure = error[0] != '\0' ? error : curl_easy_strerror(result);
        return reply;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    const char* type = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
        reply.contentType = type;
    return reply;
}

}  // namespace

FetchedPage DownloadPage(const PageRequest& request) {
    const Reply reply = Download(request);
    if (!reply.failure.empty())
        return {PageFailureText(request.url, reply.failure)};
    std::string text = PageText(reply.body, reply.contentType);
    // A page that yields text is kept whatever its status. Only empty text from a non-2xx status
    // is replaced by a note of that status.
    if (text.empty() && (reply.status < 200 || reply.status > 299))
        text = PageFailureText(request.url,
                               "the server answered HTTP " + std::to_string(reply.status));
    return {std::move(text), reply.status};
}

}  // namespace vellicord

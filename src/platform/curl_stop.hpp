#pragma once

#include <curl/curl.h>

#include "platform/stop_request.hpp"

namespace vellicord {

// Has libcurl end a transfer soon after the program decides to stop: it asks
// at least about once a second, even while nothing moves.
inline void AbandonOnStop(CURL* handle, const StopFlag& stop) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stop);
    curl_easy_setopt(
        handle, CURLOPT_XFERINFOFUNCTION,
        +[](void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            return static_cast<const StopFlag*>(flag)->Raised() ? 1 : 0;
        });
}

}  // namespace vellicord

/*
 * Sends each page request to the network helper and turns its reply into a FetchedPage. The URL,
 * user agent, trusted authorities and both limits are encoded as one "page" message, and the
 * helper's reply is decoded back with DecodeNetMessage. A time out, a failed run and an unreadable
 * reply all come back as a FetchedPage built by PageFailureText, not as an exception. Only a stop
 * escapes, as the WaitAbandoned that Exchange throws.
 */
#include "platform/net_helper_page_fetcher.hpp"

#include <charconv>
#include <optional>
#include <variant>

#include "net/net_exchange.hpp"
#include "net/page_failure.hpp"

namespace vellicord {

namespace {

// Extra time the monitor gives the helper past the limit the helper keeps
// itself, which normally ends the request first with its own reason.
constexpr std::chrono::seconds kHelperGrace{1};

// The whole string must be a decimal number from 0 to 999. "200" gives 200, while "200 ", "-1" and
// "1000" give nothing.
std::optional<long> Status(const std::string& digits) {
    long status = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
    if (error != std::errc() || end != digits.data() + digits.size() || status < 0 || status > 999)
        return std::nullopt;
    return status;
}

// The page in the helper's reply, or why the reply holds none.
std::variant<FetchedPage, std::string> PageOf(const std::string& reply) {
    auto decoded = DecodeNetMessage(reply);
    if (const auto* reason = std::get_if<std::string>(&decoded))
        return *reason;
    const NetMessage& message = std::get<NetMessage>(decoded);
    if (message.kind != "page")
        return "a reply of kind '" + message.kind + "'";
    const std::string* status = message.Field("status");
    const std::string* text = message.Field("text");
    // When both fields are missing, the missing status is the one reported.
    if (status == nullptr || text == nullptr)
        return std::string(status == nullptr ? "no status" : "no text");
    const auto number = Status(*status);
    if (!number)
        return std::string("a malformed status");
    return FetchedPage{*text, *number};
}

}  // namespace

NetHelperPageFetcher::NetHelperPageFetcher(std::string program, StopRequest& stop,
                                           std::chrono::milliseconds limit, std::size_t bodyLimit,
                                           TrustedAuthorities trusted)
    : helper_(std::move(program), stop),
      limit_(limit),
      bodyLimit_(bodyLimit),
      trusted_(std::move(trusted)) {}

FetchedPage NetHelperPageFetcher::FetchPage(const std::string& url, const std::string& userAgent) {
    // When `trusted_` is empty, the trusted-ca field is sent as an empty string.
    const NetMessage request{"page",
                             {{"url", url},
                              {"user-agent", userAgent},
                              {"trusted-ca", trusted_ ? trusted_() : std::string()},
                              {"time-limit-ms", std::to_string(limit_.count())},
                              {"body-limit", std::to_string(bodyLimit_)}}};
    // The monitor waits one second longer than the limit the helper is given, so the helper's own
    // reason normally arrives first. For example, a 30000 ms limit is watched for up to 31000 ms.
    const HelperRun run = helper_.Exchange(EncodeNetMessage(request), limit_ + kHelperGrace);
    // The message names `limit_` and not the grace, because the grace belongs to the monitor and
    // not to the request.
    if (run.timedOut)
        return {PageFailureText(
            url, "no answer within " + std::to_string(limit_.count()) + " milliseconds")};
    if (!run.Replied())
        return {PageFailureText(url, "the network helper " + run.failure)};
    auto page = PageOf(run.output);
    if (const auto* reason = std::get_if<std::string>(&page))
        return {PageFailureText(url, "the network helper gave an unreadable reply: " + *reason)};
    return std::get<FetchedPage>(std::move(page));
}

}  // namespace vellicord

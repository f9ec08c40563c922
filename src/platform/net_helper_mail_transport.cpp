/*
 * Sends a mail by passing every field of the message to an external network helper as one encoded
 * request, then reading back its one-message reply. The helper is told the time limit and keeps it
 * itself, while the exchange waits a little longer, so a timeout here means the helper never
 * answered. Every failure comes back as a single line of text, and an empty result means the mail
 * went out.
 */
#include "platform/net_helper_mail_transport.hpp"

#include <algorithm>

#include "net/net_exchange.hpp"

namespace vellicord {

namespace {

// Extra time the monitor gives the helper past the limit the helper keeps
// itself, which normally ends the message first with its own reason.
constexpr std::chrono::seconds kHelperGrace{2};

NetMessage Request(const MailMessage& message, const std::string& caFile,
                   std::chrono::milliseconds limit) {
    return {"mail",
            {{"server", message.server},
             {"port", std::to_string(message.port)},
             {"from", message.from},
             {"from-name", message.fromDisplayName},
             {"to", message.to},
             {"subject", message.subject},
             {"body", message.body},
             {"user", message.user},
             {"password", message.password},
             {"trusted-ca", caFile},
             {"time-limit-ms", std::to_string(limit.count())}}};
}

// One line naming the server, whatever the helper's trouble.
std::string HelperFailure(const std::string& server, const std::string& reason) {
    // Line breaks become spaces, so a multi-line reason from the helper stays on one line.
    std::string text = "Cannot send the mail" + (server.empty() ? "" : " through " + server) +
                       ": the network helper " + reason;
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

NetHelperMailTransport::NetHelperMailTransport(std::string program, StopRequest& stop,
                                               std::chrono::milliseconds limit,
                                               TrustedAuthorities trusted)
    : helper_(std::move(program), stop), limit_(limit), trusted_(std::move(trusted)) {}

std::optional<std::string> NetHelperMailTransport::Send(const MailMessage& message) {
    // Without a callback for trusted authorities, the helper gets an empty CA file field.
    const std::string caFile = trusted_ ? trusted_() : std::string();
    const HelperRun run =
        helper_.Exchange(EncodeNetMessage(Request(message, caFile, limit_)), limit_ + kHelperGrace);
    // The seconds are truncated: a limit of 1500 ms is reported as 1 second.
    if (run.timedOut)
        return "No answer from " + message.server + " within " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit_).count()) +
               " seconds";
    if (!run.Replied())
        return HelperFailure(message.server, run.failure);
    const auto decoded = DecodeNetMessage(run.output);
    if (const auto* reason = std::get_if<std::string>(&decoded))
        return HelperFailure(message.server, "gave an unreadable reply: " + *reason);
    const NetMessage& reply = std::get<NetMessage>(decoded);
    const std::string* failure = reply.Field("failure");
    // The reply must be of kind "mail" and carry a failure field; an empty field means the mail
    // was sent, and any other text is returned as the reason.
    if (reply.kind != "mail" || failure == nullptr)
        return HelperFailure(message.server, "gave an unreadable reply: no outcome");
    if (failure->empty())
        return std::nullopt;
    return *failure;
}

}  // namespace vellicord

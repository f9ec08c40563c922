#pragma once

#include <chrono>
#include <string>

#include "platform/net_helper_process.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/stop_request.hpp"
#include "platform/trusted_authorities.hpp"

namespace vellicord {

// `SMTP1`: mails over SMTP through the network helper program `program`,
// one run per message, while the UI thread's event loop keeps running. The
// helper logs in only when a user name is given, upgrades to TLS whenever the
// server offers STARTTLS and speaks TLS from the start on port 465, checking
// the server's certificate against the system's authorities and those that
// `trusted` names. Every message is bounded by `limit`; a stop abandons it.
class NetHelperMailTransport : public MailTransport {
  public:
    static constexpr std::chrono::seconds kDefaultLimit{60};

    NetHelperMailTransport(std::string program, StopRequest& stop,
                           std::chrono::milliseconds limit = kDefaultLimit,
                           TrustedAuthorities trusted = {});

    std::optional<std::string> Send(const MailMessage& message) override;

  private:
    NetHelperProcess helper_;
    std::chrono::milliseconds limit_;
    TrustedAuthorities trusted_;
};

}  // namespace vellicord

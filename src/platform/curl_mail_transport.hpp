#pragma once

#include <chrono>

#include "net/curl_trust.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// `SMTP1`: mails over SMTP with libcurl on a worker thread while the UI
// thread's event loop keeps running. Logs in only when a user name is given;
// upgrades to TLS whenever the server offers STARTTLS, and speaks TLS from the
// start on port 465, checking the server's certificate against the system's
// authorities and those that `trusted` names. Every message is bounded by
// `limit`; a stop abandons it.
class CurlMailTransport : public MailTransport {
  public:
    static constexpr std::chrono::seconds kDefaultLimit{60};

    explicit CurlMailTransport(StopRequest& stop, std::chrono::milliseconds limit = kDefaultLimit,
                               TrustedAuthorities trusted = {});

    std::optional<std::string> Send(const MailMessage& message) override;

  private:
    StopRequest& stop_;
    std::chrono::milliseconds limit_;
    TrustedAuthorities trusted_;
};

}  // namespace vellicord

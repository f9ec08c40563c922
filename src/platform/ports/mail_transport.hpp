#pragma once

#include <optional>
#include <string>

namespace vellicord {

// One message as the report hands it to the mail component.
struct MailMessage {
    std::string server;
    long port = 25;
    std::string from;
    std::string fromDisplayName;
    std::string to;
    std::string subject;
    // Lines end with CR LF.
    std::string body;
    // Empty: the message goes out without authentication.
    std::string user;
    std::string password;
};

// The mail component: sends one message and tells how it went. From the
// caller's view the call blocks until the server has answered or a time limit
// has passed; an adapter may let the event loop run meanwhile.
class MailTransport {
  public:
    virtual ~MailTransport() = default;

    // Nothing when the message was accepted, otherwise a one-line explanation.
    virtual std::optional<std::string> Send(const MailMessage& message) = 0;
};

}  // namespace vellicord

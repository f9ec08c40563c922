#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/ports/mail_transport.hpp"

namespace vellicord {

// Hands `message` to its SMTP server and tells how it went: nothing when the
// server accepted it, else a one-line explanation. Logs in only when a user
// name is given; upgrades to TLS whenever the server offers STARTTLS and
// speaks TLS from the start on port 465, checking the server's certificate
// against the system's authorities and those in `caFile` (PEM, "" for none).
// Takes at most `limit`; blocks meanwhile.
std::optional<std::string> DeliverMail(const MailMessage& message, const std::string& caFile,
                                       std::chrono::milliseconds limit);

}  // namespace vellicord

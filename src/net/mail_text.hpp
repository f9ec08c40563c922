#pragma once

#include <ctime>
#include <string>

#include "platform/ports/mail_transport.hpp"

namespace vellicord {

// The message as it goes to the server: Date, From (with the display name),
// To, Subject, Message-ID, MIME-Version and Content-Type headers, an empty
// line and the body, every line ending in CR LF. Header values never break
// the header block: line breaks in them become spaces, and text that is not
// plain ASCII is carried as an RFC 2047 encoded word. The body goes as it
// is (8bit), or as quoted-printable when a line of it is longer than the 998
// octets SMTP allows. Leading dots of body lines are left alone; the SMTP
// layer doubles them on the wire.
std::string ComposeMailText(const MailMessage& message, std::time_t date,
                            const std::string& messageId);

// RFC 5322 date in local time with its UTC offset, English names whatever
// the locale: "Sat, 05 Dec 2026 20:41:18 +0100".
std::string FormatMailDate(std::time_t date);

// A fresh "<random.time@domain>" where domain is the sender's, if it has one.
std::string MakeMessageId(const std::string& from, std::time_t date);

}  // namespace vellicord

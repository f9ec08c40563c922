/*
 * Mails the connection report to each numbered SMTP entry in turn, starting at 1 and stopping at
 * the first entry whose SMTPTo is empty. Each message gets a freshly composed body, and each
 * send's outcome is logged through the two SMTP1 handlers. The whole run is wrapped in Trap under
 * the "SendEmail:" prefix.
 */
#include "notify/email_report.hpp"

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "monitor/product_version.hpp"
#include "settings/scrambler.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

namespace {

// Reads the SMTP setting named name followed by n, e.g. SMTPTo2 for n = 2, or "" when it is
// absent.
std::string Field(Settings& settings, std::string_view name, int n) {
    return settings.GetSetting(section::SMTP, std::string(name) + std::to_string(n), "");
}

}  // namespace

EmailReport::EmailReport(Settings& settings, EventLog& log, Dialer& dialer, MonitorTimer& timer,
                         MailTransport& mail, const Clock& clock)
    : settings_(settings), log_(log), dialer_(dialer), timer_(timer), SMTP1(mail), clock_(clock) {}

void EmailReport::sendemail() {
    Trap(log_, "SendEmail:", [&] {
        // The monitor timer is held off while the mails go out.
        timer_.SetEnabled(false);
        for (int n = 1; !Field(settings_, "SMTPTo", n).empty(); ++n)
            SendEntry(n);
        timer_.SetEnabled(true);
    });
}

void EmailReport::SendEntry(int n) {
    MailMessage message;
    message.to = Field(settings_, "SMTPTo", n);
    message.from = Field(settings_, "SMTPFrom", n);
    message.fromDisplayName = ProductCaption();
    message.server = Field(settings_, "SMTPServer", n);
    message.port = ToLong(Field(settings_, "SMTPPort", n));
    // Each message carries only its own entry's log-in: an entry without a
    // user name must not hand an earlier entry's password to its server.
    message.user = Field(settings_, "SMTPUser", n);
    if (!message.user.empty())
        message.password = Scramble(Field(settings_, "SMTPPassword", n));
    message.subject = ProductCaption();
    message.body = ComposeBody();
    // This is logged after the body is composed. This message's log window lacks the line, but the
    // next entry's window includes it along with the previous send's outcome.
    log_.Log("Sending e-mail to " + message.to);
    if (const auto failure = SMTP1.Send(message))
        SMTP1_SendFailed(*failure);
    else
        SMTP1_SendSuccesful();
}

std::string EmailReport::ComposeBody() {
    std::string body = "Vellicord connection to " + dialer_.EntryName() + " established at " +
                       FormatLogStamp(clock_.Now()) + "\r\n";
    body += "\r\n";
    body += "New IP Address = " + dialer_.IPAddress() + "\r\n";
    body += "\r\n";
    body += "Current Log Window:\r\n";
    for (const auto& line : log_.Window().Lines())
        body += line + "\r\n";
    return body;
}

void EmailReport::SMTP1_SendFailed(const std::string& Explanation) {
    log_.Log("Email send failed: " + Explanation);
}

void EmailReport::SMTP1_SendSuccesful() {
    log_.Log("Email sent succesfully!");
}

}  // namespace vellicord

#pragma once

#include <string>

#include "eventlog/event_log.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/ports/monitor_timer.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// The report mailed after a connection: one message per entry of the SMTP
// list, each carrying the entry name, the time, the new address and the log
// window as it stands when that message is composed.
class EmailReport {
  public:
    EmailReport(Settings& settings, EventLog& log, Dialer& dialer, MonitorTimer& timer,
                MailTransport& mail, const Clock& clock);

    void sendemail();

    // The mail component's two outcomes.
    void SMTP1_SendFailed(const std::string& Explanation);
    void SMTP1_SendSuccesful();

  private:
    void SendEntry(int n);
    std::string ComposeBody();

    Settings& settings_;
    EventLog& log_;
    Dialer& dialer_;
    MonitorTimer& timer_;
    MailTransport& SMTP1;
    const Clock& clock_;
};

}  // namespace vellicord

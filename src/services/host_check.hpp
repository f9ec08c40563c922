#pragma once

#include <functional>
#include <string_view>

#include "eventlog/event_log.hpp"
#include "monitor/monitor_state.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/reachability.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// Follows the name of a host that did not answer, in the log and in the
// dialog's test of the host list.
inline constexpr std::string_view kNotResponding = " not responding!";

// `ResolveHost`: tests the user's host list while the line is up; when no
// host answers it drops the line or restarts the computer, as the settings
// Reconnect, Reboot and DnsRebootOn say. `DnsFailAttempts` counts the
// restarts made since the last good check.
class HostCheck {
  public:
    HostCheck(Settings& settings, EventLog& log, Dialer& dialer, Reachability& reachability,
              MonitorState& state, std::function<void()> reboot);

    void ResolveHost();

  private:
    bool AnyHostAnswers();
    void HandleFailure();

    Settings& settings_;
    EventLog& log_;
    Dialer& dialer_;
    Reachability& reachability_;
    MonitorState& state_;
    // The main window's `Reboot` procedure.
    std::function<void()> reboot_;
    bool HostCheckBusy = false;
};

}  // namespace vellicord

/*
 * Checks whether any host in the semicolon-separated DNSHostlist setting answers. When none does,
 * it drops the line or has the form reboot. A good check clears the shared DnsFailAttempts counter
 * in MonitorState, and each reconnect raises it, so repeated failures move from reconnecting
 * towards a reboot.
 */
#include "services/host_check.hpp"

#include <string>
#include <vector>

#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {
namespace {

// Every piece between ";" is a name, empty ones included; "" holds none.
std::vector<std::string> SplitHostList(const std::string& list) {
    std::vector<std::string> names;
    // An empty list yields no names, so AnyHostAnswers returns false and the failure handling
    // runs.
    if (list.empty())
        return names;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = list.find(';', start);
        // When no ";" is left, end is npos, so substr takes the rest of the string. "a;;b" gives
        // "a", "" and "b", and "a;" ends with an empty name.
        names.push_back(list.substr(start, end - start));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

}  // namespace

HostCheck::HostCheck(Settings& settings, EventLog& log, Dialer& dialer, Reachability& reachability,
                     MonitorState& state, std::function<void()> reboot)
    : settings_(settings),
      log_(log),
      dialer_(dialer),
      reachability_(reachability),
      state_(state),
      reboot_(std::move(reboot)) {}

void HostCheck::ResolveHost() {
    Trap(log_, "Resolve Host:", [&] {
        // A call that arrives while a check is still running is dropped, not queued.
        if (HostCheckBusy)
            return;
        HostCheckBusy = true;
        if (AnyHostAnswers())
            state_.DnsFailAttempts = 0;
        else
            HandleFailure();
        HostCheckBusy = false;
    });
}

bool HostCheck::AnyHostAnswers() {
    const auto names = SplitHostList(settings_.GetSetting(section::Settings, "DNSHostlist", ""));
    for (const auto& name : names) {
        if (reachability_.IsReachable(name))
            return true;
        // Hosts are tried in list order. Each silent host is logged, and the loop stops at the
        // first one that answers.
        log_.Log(name + std::string(kNotResponding));
    }
    return false;
}

void HostCheck::HandleFailure() {
    const bool reconnect = ReadSwitch(settings_, "Reconnect", 0);
    const bool reboot = ReadSwitch(settings_, "Reboot", 0);
    // With both switches off, a failed check is neither logged nor counted.
    if (!reconnect && !reboot)
        return;
    log_.Log("DNS Resolution failed. Attempt " + std::to_string(state_.DnsFailAttempts));
    const double rebootOn = ToDouble(settings_.GetSetting(section::Settings, "DnsRebootOn", 3));
    // With DnsRebootOn 3 and both switches on, the checks at attempts 0, 1 and 2 reconnect and
    // raise the counter, and the check at attempt 3 reboots. With Reboot off, reconnects go on and
    // the counter keeps rising.
    if (rebootOn <= state_.DnsFailAttempts && reboot) {
        // Reboot applies its own limit of restarts per outage.
        if (reboot_)
            reboot_();
        return;
    }
    if (reconnect) {
        log_.Log("Restarting connection. Attempt " + std::to_string(state_.DnsFailAttempts));
        // The counter is raised after the log line, so the first restart is logged as attempt 0.
        ++state_.DnsFailAttempts;
        // The monitor cycle dials again once the line reads down.
        dialer_.HangUp();
    }
}

}  // namespace vellicord

#pragma once

#include <cstdint>
#include <string>

#include "monitor/monitor_ports.hpp"
#include "monitor/monitor_seams.hpp"
#include "monitor/monitor_state.hpp"
#include "monitor/reboot_policy.hpp"

namespace vellicord {

// Dials the configured entry and reacts to what the dialer reports. One
// attempt stops the monitor cycle until a refusal, Connect, Error or
// ConnectFailed starts it again.
class ConnectionController {
  public:
    ConnectionController(MonitorPorts& ports, MonitorState& state, MonitorSeams& seams,
                         RebootPolicy& rebootPolicy)
        : ports_(ports), state_(state), seams_(seams), rebootPolicy_(rebootPolicy) {}

    void ConnectRasEntry();

    // The dialer's events.
    void Connect();
    void Disconnect();
    void Error(std::int16_t code, const std::string& description);
    // `state` is the one the dialer raised the event with.
    void Status(int state);
    void ConnectFailed();

  private:
    // (CurrentRebootCount + 1) x (ConnectAttempts + 1) minutes from now.
    LocalTime NextRetryTime();
    void Resume();

    MonitorPorts& ports_;
    MonitorState& state_;
    MonitorSeams& seams_;
    RebootPolicy& rebootPolicy_;
};

}  // namespace vellicord

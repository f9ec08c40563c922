#pragma once

#include <functional>

#include "monitor/monitor_ports.hpp"

namespace vellicord {

// Restarts the computer when dialling or the host check keeps failing, at
// most RebootCount times per outage (CurrentRebootCount counts them and
// survives the restart in the settings store).
class RebootPolicy {
  public:
    // `unload` learns whether the system accepted the restart request.
    RebootPolicy(MonitorPorts& ports, std::function<void(bool restartAccepted)> unload)
        : ports_(ports), unload_(std::move(unload)) {}

    // Stops the monitor cycle; then either logs that the limit is reached and
    // returns, or requests the restart and unloads the main window.
    void Reboot();

  private:
    MonitorPorts& ports_;
    std::function<void(bool restartAccepted)> unload_;
};

}  // namespace vellicord

/*
 * Allows one more automatic restart while the stored count is below RebootCount, raises the count
 * before asking the system to restart, and then hands the outcome to the unload callback.
 */
#include "monitor/reboot_policy.hpp"

#include <string>

#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

void RebootPolicy::Reboot() {
    bool restarting = false;
    bool accepted = false;
    Trap(ports_.log, "Reboot:", [&] {
        ports_.timer.SetEnabled(false);
        const std::int16_t current = ReadInteger(ports_.settings, "CurrentRebootCount", 0);
        const std::int16_t maximum = ReadInteger(ports_.settings, "RebootCount", 1);
        if (maximum <= current) {
            ports_.log.Log("Reached maximum reboot count.");
            return;
        }
        ports_.log.Log("Rebooting PC");
        // The count is saved before the request, so it is already stored when the system restarts.
        // With RebootCount 1, a count of 0 becomes 1, and the next call stops at the limit.
        ports_.settings.SaveSetting(section::Settings, "CurrentRebootCount",
                                    std::to_string(current + 1));
        restarting = true;
        SystemRestart& restart = ports_.systemRestart;
        accepted = restart.RestartComputer(restart.LocalComputerName(), true, true, true, 0, "");
    });
    // Whether or not the request was accepted, the program ends here.
    if (restarting)
        unload_(accepted);
}

}  // namespace vellicord

/*
 * Drives the dial attempts and handles the dialer's events, sharing MonitorState with the monitor
 * cycle and writing each step to the journal through seams_.History. ConnectRasEntry stops the
 * monitor timer and marks the view paused while an attempt runs. Connect, Error, a refused dial
 * and ConnectFailed start the timer again. The attempt counter and the stored CurrentRebootCount
 * stretch the wait before the next retry, and a Connect that runs through resets both.
 */
#include "monitor/connection_controller.hpp"

#include <limits>

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "monitor/monitor_texts.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

LocalTime ConnectionController::NextRetryTime() {
    const long long restarts = ReadInteger(ports_.settings, "CurrentRebootCount", 0);
    // With no restarts and two attempts the wait is 1 x 3 = 3 minutes; with one restart and two
    // attempts it is 2 x 3 = 6.
    const long long delay = (restarts + 1) * (state_.ConnectAttempts + 1LL);
    return AddMinutes(ports_.clock.Now(), delay);
}

void ConnectionController::Resume() {
    ports_.timer.SetEnabled(true);
    ports_.view.SetPausedChecked(false);
    seams_.History.Resumed();
}

void ConnectionController::ConnectRasEntry() {
    Trap(ports_.log, "Connect Ras Entry:", [&] {
        ports_.timer.SetEnabled(false);
        ports_.view.SetPausedChecked(true);
        const double attemptsBeforeRestart =
            ToDouble(ports_.settings.GetSetting(section::Settings, "RasRebootOn", 3));
        const double rebootOn =
            ToDouble(ports_.settings.GetSetting(section::Settings, "RebootOn", 3));
        // Both settings default to 3; with RebootOn at 0 no restart is asked for, however many
        // attempts have failed.
        if (state_.ConnectAttempts >= attemptsBeforeRestart && rebootOn != 0) {
            rebootPolicy_.Reboot();
            // A restart ends the program: it must not dial again.
            if (state_.Unloaded)
                return;
        }
        // The counter is 16 bits wide; at its maximum the attempt raises Overflow instead of
        // letting the count wrap.
        if (state_.ConnectAttempts == std::numeric_limits<std::int16_t>::max())
            throw RunTimeError(ErrorNumber::Overflow);
        ++state_.ConnectAttempts;
        seams_.History.DialStarted(ports_.dialer.EntryName());
        // In any dialer state other than NoConnection, the attempt is counted but no dial is made,
        // and the timer stays stopped until the dialer reports an event.
        if (ports_.dialer.ConnectionState() != connection_state::NoConnection)
            return;
        // A zero result leaves the timer stopped; Connect, Error or ConnectFailed then ends the
        // attempt.
        if (ports_.dialer.Dial() == 0)
            return;
        ports_.log.Log(texts::kUnableToConnect + ports_.dialer.EntryName());
        seams_.History.DialEnded("refused");
        // A refused dial schedules the next retry from the attempt count just raised and restarts
        // the cycle.
        state_.NextAttemptTime = NextRetryTime();
        Resume();
    });
}

void ConnectionController::Connect() {
    Trap(ports_.log, "Ras Connect:", [&] {
        ports_.log.Log(texts::kConnected + ports_.dialer.IPAddress());
        seams_.History.LineUp(ports_.dialer.IPAddress());
        seams_.History.DialEnded("connected");
        state_.ConnectAttempts = 0;
        // NextAttemptTime set to now lets a later loss re-dial on the first tick that sees it.
        state_.NextAttemptTime = ports_.clock.Now();
        // Any seam may unload the program; each check then skips the remaining steps and leaves
        // the timer stopped.
        if (!CallWhileLoaded(state_, seams_.LineUp) ||
            !CallWhileLoaded(state_, seams_.DisplayStatus))
            return;
        if (ReadSwitch(ports_.settings, "UpdateDtDNS", 0))
            state_.DnsUpdateDue = ports_.clock.Now();
        if (ReadSwitch(ports_.settings, "LaunchApps", 0) &&
            !CallWhileLoaded(state_, seams_.LaunchPrograms))
            return;
        if (ReadSwitch(ports_.settings, "RestartP2P", 0) &&
            !CallWhileLoaded(state_, seams_.LaunchP2P))
            return;
        if (!CallWhileLoaded(state_, seams_.VersionCheck))
            return;
        if (ReadSwitch(ports_.settings, "SendEmail", 0) &&
            !CallWhileLoaded(state_, seams_.sendemail))
            return;
        // The restart count is cleared only when every step has run, so the next retry delay
        // starts again from a multiplier of one.
        ports_.settings.SaveSetting(section::Settings, "CurrentRebootCount", "0");
        Resume();
    });
}

void ConnectionController::Disconnect() {
    Trap(ports_.log, "Ras Disconnect:", [&] {
        ports_.log.Log(texts::kDisconnected);
        // This only logs and records; the cycle's next tick is what reacts to the lost line.
        seams_.History.LineLost();
    });
}

void ConnectionController::Error(std::int16_t code, const std::string& description) {
    Trap(ports_.log, "Ras Error:", [&] {
        ports_.log.Log("Ras Error: " + std::to_string(code) + " " + description);
        // The dialer's code and text become the journal outcome "error CODE TEXT".
        seams_.History.DialEnded("error " + std::to_string(code) + " " + description);
        state_.NextAttemptTime = NextRetryTime();
        Resume();
    });
}

void ConnectionController::Status(int state) {
    Trap(ports_.log, "Status:", [&] {
        // Only the authenticating and authenticated states are logged; other states pass silently.
        if (state == connection_state::Authenticating)
            ports_.log.Log("Verifying username and password...");
        else if (state == connection_state::Authenticated)
            ports_.log.Log("Successfully authenticated.");
    });
}

void ConnectionController::ConnectFailed() {
    ports_.log.Log(texts::kUnableToConnect + ports_.dialer.EntryName());
    seams_.History.DialEnded("failed");
    // Restarting the timer lets the cycle resume after the failed attempt.
    ports_.timer.SetEnabled(true);
    seams_.History.Resumed();
}

}  // namespace vellicord

/*
 * A second instance quits at once. The first sets up the tray, dialer and caption and calls
 * Initialize. Initialize pauses monitoring on a first run or an unknown phone entry, takes over a
 * line that is already up, or handles a down line by autodialling or pausing. Flags in the shared
 * MonitorState keep Initialize and Form_Unload from running twice over. The close box only
 * minimises, and Configure stops the timer before the dialog opens.
 */
#include "monitor/start_up.hpp"

#include <string>

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "monitor/monitor_texts.hpp"
#include "monitor/product_version.hpp"
#include "monitor/start_with_windows.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

void StartUp::Form_Load() {
    // A second instance leaves before it touches anything, without a word.
    if (!ports_.singleInstance.Claim()) {
        // Set first so that Form_Unload, if it is still called, returns without logging stop lines
        // for an instance that never started.
        state_.Unloaded = true;
        ports_.application.Quit();
        return;
    }
    Trap(ports_.log, "Load:", [&] {
        ports_.view.SetTrayIcon(LineIcon::Down);
        ports_.view.SetTrayVisible(true);
        ports_.view.HideFromTaskList();
        ports_.dialer.SetStartupOptionA(true);
        ports_.dialer.SetHangUpOnClose(
            ToBoolean(ports_.settings.GetSetting(section::Settings, "DisconnectOnClose", "0")));
        ports_.dialer.SetStartupOptionB(false);
        ports_.view.SetCaption(ProductCaption());
        ports_.log.Log(ProductCaption() + " started");
        seams_.History.Started(ProductCaption());
        Initialize(true);
    });
}

void StartUp::Initialize(bool SM) {
    // A call that arrives while Initialize is already running, through one of the seams it calls,
    // returns at once.
    if (state_.InitializeBusy)
        return;
    state_.InitializeBusy = true;
    Trap(ports_.log, "Initialize:", [&] {
        RegisterStartWithWindows(ports_.settings, ports_.autostart);
        // FirstRun defaults to 1, so an unset value counts as a first run: monitoring stays paused
        // and the configuration dialog opens. The window is minimised only when CallWhileLoaded
        // returns true.
        if (ReadSwitch(ports_.settings, "FirstRun", 1)) {
            StopMonitoring("first-run");
            if (CallWhileLoaded(state_, seams_.OpenConfiguration))
                ports_.view.SetWindowState(WindowState::Minimized);
            return;
        }
        if (!SelectPhoneEntry()) {
            StopMonitoring("entry-not-found");
            return;
        }
        const LocalTime now = ports_.clock.Now();
        state_.LogDay = state_.HostCheckDue = state_.DnsUpdateDue = state_.NextAttemptTime = now;
        if (ports_.dialer.Connected())
            TakeOverLiveLink(SM);
        else
            StartOnDownLink();
        if (!state_.Unloaded)
            Call(seams_.DisplayStatus);
    });
    state_.InitializeBusy = false;
}

bool StartUp::SelectPhoneEntry() {
    const std::string wanted = ports_.settings.GetSetting(section::Settings, "PhoneEntry", "");
    // A phone book that cannot be read yet (its service still starting, or
    // restarting) says nothing against the configured entry: it stays the
    // entry, and its dials are refused and rescheduled until the service is
    // back, which reads the phone book again.
    const std::string unavailable = ports_.dialer.Unavailable();
    // Example: while the service stays down, its reason is logged once. The flag clears on the
    // first readable book, so a later outage logs its reason again.
    if (!unavailable.empty()) {
        if (!unavailableLogged_)
            ports_.log.Log(unavailable);
        unavailableLogged_ = true;
        ports_.dialer.SetEntryName(wanted);
        return true;
    }
    unavailableLogged_ = false;
    const int count = ports_.dialer.EntryCount();
    // An empty book keeps the configuration and leaves the dialer's entry name as it was.
    if (count <= 0)
        return true;
    for (int index = 0; index < count; ++index) {
        if (ports_.dialer.Entry(index) == wanted) {
            ports_.dialer.SetEntryName(wanted);
            return true;
        }
    }
    ports_.log.Log("Dialup account '" + wanted + "' not found!");
    return false;
}

void StartUp::StopMonitoring(const std::string& why) {
    ports_.timer.SetEnabled(false);
    ports_.view.SetPausedChecked(true);
    seams_.History.Paused(why);
}

void StartUp::TakeOverLiveLink(bool SM) {
    // A line that is already up ends any outage, so the reboot counter starts again from 0.
    ports_.settings.SaveSetting(section::Settings, "CurrentRebootCount", "0");
    state_.LastBytesIn = static_cast<double>(ports_.dialer.BytesReceived());
    state_.LastBytesOut = static_cast<double>(ports_.dialer.BytesSent());
    ports_.log.Log(texts::kConnected + ports_.dialer.IPAddress());
    seams_.History.LineUp(ports_.dialer.IPAddress());
    // Each seam step ends the take-over, with the timer left off, when CallWhileLoaded returns
    // false. Mail is sent only when SM and SendEmail are both set.
    if (!CallWhileLoaded(state_, seams_.VersionCheck))
        return;
    const bool sendMail = ReadSwitch(ports_.settings, "SendEmail", 0);
    if (SM && sendMail && !CallWhileLoaded(state_, seams_.sendemail))
        return;
    ports_.timer.SetEnabled(true);
    seams_.History.Resumed();
}

void StartUp::StartOnDownLink() {
    ports_.log.Log(texts::kDisconnected);
    seams_.History.LineLost();
    // With Autodial off, the line is left down and only the Paused mark is set. The timer is not
    // touched here.
    if (ReadSwitch(ports_.settings, "Autodial", 0)) {
        ports_.log.Log("Attempting to connect to " + ports_.dialer.EntryName());
        controller_.ConnectRasEntry();
        return;
    }
    ports_.view.SetPausedChecked(true);
    seams_.History.Paused("autodial-off");
}

void StartUp::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    // The close box only puts the window away; the program keeps running.
    if (mode == UnloadMode::FormControlMenu) {
        cancel = true;
        ports_.view.SetWindowState(WindowState::Minimized);
    }
}

void StartUp::Form_Unload() {
    // Only the first call logs the stop lines and quits.
    if (state_.Unloaded)
        return;
    state_.Unloaded = true;
    Trap(ports_.log, "Unload:", [&] {
        ports_.log.Log(ProductCaption() + " stopped " + FormatGeneralDateTime(ports_.clock.Now()));
        ports_.log.Log(std::string(76, '-'));
        ports_.view.SetTrayVisible(false);
    });
    ports_.application.Quit();
}

void StartUp::Configure_Click() {
    // Monitoring restarts only through the dialog's own call of Initialize(false). The window is
    // hidden afterwards only if the dialog did not unload the program.
    ports_.timer.SetEnabled(false);
    seams_.History.Paused("configuration");
    Call(seams_.OpenConfiguration);
    if (!state_.Unloaded)
        ports_.view.SetVisible(false);
}

}  // namespace vellicord

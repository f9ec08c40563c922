/*
 * Runs one tick of the monitor timer. It records what the line looks like, runs log maintenance on
 * a new day, refreshes the status, and reacts to a connected or lost line. It then runs the host
 * check and the dynamic-DNS update when their due times have passed. Any step that calls out may
 * unload the program, and the tick stops there; due times live in the shared MonitorState, and
 * re-dialing is handed to the ConnectionController.
 */
#include "monitor/monitor_cycle.hpp"

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "monitor/monitor_texts.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

namespace {

bool IsLost(int connectionState) {
    // Both states count as a lost line.
    return connectionState == connection_state::Disconnected ||
           connectionState == connection_state::NoConnection;
}

// The network message on a loss.
std::string LossMessage(LocalTime nextAttempt) {
    return texts::kConnectionLost + std::string("\r\n") + texts::kNextAttemptAt +
           FormatGeneralDateTime(nextAttempt);
}

}  // namespace

void MonitorCycle::Timer_Timer() {
    Trap(ports_.log, "Timer:", [&] {
        // Recorded first, so the journal hears of every tick even when a later step ends it.
        RecordTick();
        if (DayBoundariesBetween(state_.LogDay, ports_.clock.Now()) != 0 &&
            !CallWhileLoaded(state_, seams_.LogMaintenance))
            return;
        if (!CallWhileLoaded(state_, seams_.DisplayStatus))
            return;
        const int connectionState = ports_.dialer.ConnectionState();
        if (connectionState == connection_state::Connected &&
            !CallWhileLoaded(state_, seams_.LineUp))
            return;
        if (IsLost(connectionState) && !HandleLostLine())
            return;
        if (!RunHostCheck())
            return;
        RunDnsUpdate();
    });
}

void MonitorCycle::RecordTick() {
    const int line = ports_.dialer.ConnectionState();
    seams_.History.Tick(line == connection_state::Connected, IsLost(line),
                        [&] { return ports_.dialer.IPAddress(); });
}

bool MonitorCycle::HandleLostLine() {
    Settings& settings = ports_.settings;
    if (ReadSwitch(settings, "SoundAlert", 0)) {
        // The alert sounds on every tick that finds the line lost, not once per loss.
        alert_.SoundAlert();
        if (state_.Unloaded)
            return false;
    }
    // The message goes once per loss and carries the next attempt time known at that moment.
    if (ReadSwitch(settings, "NetSend", 0) && !LossMessageSent) {
        const std::string destination =
            settings.GetSetting(section::Settings, "NetSendDestination");
        Call(seams_.SendNetMessage, destination, LossMessage(state_.NextAttemptTime));
        LossMessageSent = true;
        if (state_.Unloaded)
            return false;
    }
    if (!CallWhileLoaded(state_, seams_.LineLost))
        return false;
    if (!ReadSwitch(settings, "KeepConnected", 0))
        return true;
    // While the retry time lies ahead, it is logged once and the tick goes on to its other steps.
    if (state_.NextAttemptTime > ports_.clock.Now()) {
        if (!AttemptAnnounced) {
            ports_.log.Log(texts::kNextAttemptAt + FormatGeneralDateTime(state_.NextAttemptTime));
            AttemptAnnounced = true;
        }
        return true;
    }
    ports_.log.Log("Attempting to re-connect to " + ports_.dialer.EntryName());
    controller_.ConnectRasEntry();
    // Both flags are cleared so the next loss is announced and messaged again.
    AttemptAnnounced = false;
    LossMessageSent = false;
    return !state_.Unloaded;
}

bool MonitorCycle::RunHostCheck() {
    if (!ports_.dialer.Connected() || !(state_.HostCheckDue < ports_.clock.Now()))
        return true;
    // The next check is scheduled even when CheckHost is off; HostCheckTime defaults to 5 minutes.
    state_.HostCheckDue =
        AddMinutes(ports_.clock.Now(), ReadLong(ports_.settings, "HostCheckTime", 5));
    if (ReadSwitch(ports_.settings, "CheckHost", 0))
        return CallWhileLoaded(state_, seams_.ResolveHost);
    return true;
}

void MonitorCycle::RunDnsUpdate() {
    if (!ports_.dialer.Connected() || !ReadSwitch(ports_.settings, "UpdateDtDNS", 0) ||
        !(state_.DnsUpdateDue < ports_.clock.Now()))
        return;
    state_.DnsUpdateDue =
        AddMinutes(ports_.clock.Now(), ReadLong(ports_.settings, "DtDNSCheckTime", 5));
    // Call is enough here because no step follows that could act after an unload.
    Call(seams_.UpdateDynamicDNS);
}

}  // namespace vellicord

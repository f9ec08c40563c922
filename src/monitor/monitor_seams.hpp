#pragma once

#include <functional>
#include <string>
#include <utility>

#include "history/history_recorder.hpp"
#include "monitor/monitor_state.hpp"

namespace vellicord {

// The procedures the monitor calls that live elsewhere: log maintenance,
// the status display, the network checks and services, the notifications
// and the configuration dialog. The program fills them when it wires itself
// together; one left empty does nothing.
struct MonitorSeams {
    std::function<void()> LogMaintenance;
    std::function<void()> DisplayStatus;
    std::function<void()> ResolveHost;
    std::function<void()> UpdateDynamicDNS;
    std::function<void()> VersionCheck;
    std::function<void()> sendemail;
    std::function<void()> LaunchPrograms;
    std::function<void()> LaunchP2P;
    // Opens the configuration dialog `Admin`, modeless.
    std::function<void()> OpenConfiguration;
    std::function<void(const std::string& destination, const std::string& text)> SendNetMessage;
    // The line's state for the desktop notification of an outage: lost on
    // each tick that finds it so; up on a Connect event and on each tick
    // that finds it connected.
    std::function<void()> LineLost;
    std::function<void()> LineUp;
    // The connection journal's writer; records nothing until attached.
    HistoryRecorder History;
};

// Runs a seam when it is filled.
template <typename Seam, typename... Args>
void Call(const Seam& seam, Args&&... args) {
    if (seam)
        seam(std::forward<Args>(args)...);
}

// Runs a seam; false when the program unloaded meanwhile, so the caller
// stops before it acts again.
inline bool CallWhileLoaded(const MonitorState& state, const std::function<void()>& seam) {
    Call(seam);
    return !state.Unloaded;
}

}  // namespace vellicord

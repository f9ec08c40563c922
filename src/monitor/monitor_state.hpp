#pragma once

#include <cstdint>

#include "platform/ports/clock.hpp"

namespace vellicord {

// The main window's monitor state: lives as long as the program.
struct MonitorState {
    LocalTime NextAttemptTime{};
    LocalTime HostCheckDue{};
    LocalTime DnsUpdateDue{};
    LocalTime LogDay{};
    std::int16_t ConnectAttempts = 0;
    // Set while Initialize runs, so a call nested in one of its waits returns.
    bool InitializeBusy = false;
    int DnsFailAttempts = 0;
    // The link's byte counters as the traffic display last saw them.
    double LastBytesIn = 0;
    double LastBytesOut = 0;
    bool AppsLaunched = false;
    bool P2PRestarted = false;
    // Set once the window has unloaded: the program is ending, and nothing
    // may act on a later tick, event or command.
    bool Unloaded = false;
    // Set when FatalError is what unloaded the window: the program ends as a
    // failure, not as asked.
    bool UnloadedOnFatalError = false;
    // Set when a restart of the computer was asked for and refused, so the
    // program ends without the restart that was to bring it back.
    bool UnloadedOnRefusedRestart = false;
};

}  // namespace vellicord

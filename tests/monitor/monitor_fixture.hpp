/*
 * Builds a Vellicord main window over in-memory fakes for every port and replaces its seams with
 * recorders. Tests can then drive form events and timer ticks and inspect the calls, net messages
 * and day-file lines. Members are declared in dependency order: settings, files and the clock come
 * before the event log, and all fakes before the window built from them. Tests usually begin with
 * StartConnected or StartLost, use Forget to drop start-up output, and move time only through
 * Tick.
 */
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eventlog/event_log.hpp"
#include "fakes/fake_application.hpp"
#include "fakes/fake_autostart.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_main_window_view.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/fake_single_instance.hpp"
#include "fakes/fake_speaker.hpp"
#include "fakes/fake_system_restart.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "monitor/vellicord.hpp"

namespace vellicord::testing {

// The main window's logic over fakes, with every seam recording its call.
// Settings start configured (FirstRun 0, entry "DSL" in the phone book).
class MonitorFixture : public ::testing::Test {
  public:
    MonitorFixture() {
        settings.Set("FirstRun", "0");
        settings.Set("PhoneEntry", "DSL");
        dialer.phoneBook = {"Office", "DSL"};
        dialer.entryName = "DSL";
        // A state change of the fake view calls Form_Resize, so window-state changes go through
        // the form's own handler.
        view.stateChanged = [this] { vellicord.Form_Resize(); };
        MonitorSeams& seams = vellicord.Seams();
        seams.LogMaintenance = [this] {
            calls.push_back("LogMaintenance");
            // Setting LogDay to now marks maintenance as done for today, so the day-change check
            // does not fire again on later ticks.
            vellicord.State().LogDay = clock.Now();
        };
        seams.DisplayStatus = Recorder("DisplayStatus");
        seams.ResolveHost = Recorder("ResolveHost");
        seams.UpdateDynamicDNS = Recorder("UpdateDynamicDNS");
        seams.VersionCheck = Recorder("VersionCheck");
        seams.sendemail = Recorder("sendemail");
        seams.LaunchPrograms = Recorder("LaunchPrograms");
        seams.LaunchP2P = Recorder("LaunchP2P");
        seams.OpenConfiguration = Recorder("OpenConfiguration");
        seams.SendNetMessage = [this](const std::string& destination, const std::string& text) {
            netMessages.push_back(destination + "|" + text);
        };
    }

    // The name is captured by value, so each recorder keeps its own label after this call returns.
    std::function<void()> Recorder(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    // Every line written to the day files, without the 20-character stamp.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& [path, content] : files.Files()) {
            std::istringstream stream(content);
            for (std::string line; std::getline(stream, line);) {
                // Strips the carriage return that getline leaves on CRLF line ends.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Every line must be at least 20 characters long, since substr throws
                // std::out_of_range when the start is past the end.
                lines.push_back(line.substr(20));
            }
        }
        return lines;
    }
    int CountLines(const std::string& text) {
        int count = 0;
        for (const auto& line : Lines())
            count += line == text;
        return count;
    }
    int CountCalls(const std::string& name) {
        int count = 0;
        for (const auto& call : calls)
            count += call == name;
        return count;
    }

    // A running monitor on a live link, as after start-up.
    void StartConnected() {
        dialer.state = connection_state::Connected;
        dialer.ipAddress = "10.0.0.2";
        vellicord.Form_Load();
        // Forgets start-up output, so tests see only what follows.
        Forget();
    }
    // A running monitor on a lost line (state as after a Disconnect event).
    void StartLost(int lineState = connection_state::NoConnection) {
        StartConnected();
        dialer.state = lineState;
        // Only the dialer changes here; the monitor finds the loss on the next Tick.
        dialer.ipAddress.clear();
    }
    // Forgets what happened so far.
    void Forget() {
        // With the day files cleared, Lines() returns only lines written afterwards.
        files.Files().clear();
        calls.clear();
        netMessages.clear();
    }
    void Tick() {
        // The clock moves before the timer handler runs, so each tick sees a time ten seconds
        // after the previous one.
        clock.AdvanceSeconds(10);
        vellicord.Timer_Timer();
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    // The start time for every test; tests that need another moment set the clock themselves.
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 5, 20, 41, 18)};
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    fakes::FakeMainWindowView view;
    fakes::FakeApplication application;
    fakes::FakeAutostart autostart;
    fakes::FakeSingleInstance singleInstance;
    fakes::FakeSystemRestart systemRestart;
    fakes::FakeSpeaker speaker;
    fakes::FakeMessageBox messageBox;
    // Declared after every fake it is built from, so all of them exist when the window is
    // constructed.
    Vellicord vellicord{MonitorPorts{settings, log, clock, dialer, timer, view, application,
                                     autostart, singleInstance, systemRestart, speaker,
                                     messageBox}};
    std::vector<std::string> calls;
    std::vector<std::string> netMessages;
};

}  // namespace vellicord::testing

// The real program without a desktop on the simulated line: no display, no
// session bus, folders of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramRun;

// Plain substring test, used on the process memory map, the log and the standard error output.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each search resumes one character past the last match, so overlapping matches count too; for
// example "aaa" holds "aa" twice.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every line of the day file went to standard error too, in the same order.
void ExpectEchoed(const std::string& log, const std::string& errors) {
    // The day file ends its lines with "\r\n" but standard error ends them with "\n", so the log
    // is converted before the check. The whole converted log must then appear as one contiguous
    // block of the error output.
    std::string expected = log;
    // Each replacement shortens the text by one character, so searching again from the start still
    // finds every remaining pair, and the loop ends when none is left.
    for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.replace(at, 2, "\n");
    EXPECT_TRUE(Contains(errors, expected)) << errors;
}

TEST(HeadlessApplicationTest, KeepsTheLineUpForHalfAMinuteThenStopsCleanlyOnSigterm) {
    const testing::ProgramHome home;
    const auto started = std::chrono::steady_clock::now();
    ProgramRun program({"--headless", "--dialer=simulated"}, home.Environment(), home / "headless");
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 20s))
        << home.Log() << program.Errors();

    // The memory map in /proc lists the shared libraries the running process has loaded, so this
    // check needs Linux.
    const std::string maps = testing::ReadFile("/proc/" + std::to_string(program.Pid()) + "/maps");
    EXPECT_FALSE(Contains(maps, "libQt6Gui")) << "the headless program loaded Qt's GUI library";
    EXPECT_FALSE(Contains(maps, "libQt6Widgets"));

    // The settings commands take no lock: they answer while it runs.
    ProgramRun get({"--get", "Settings/PhoneEntry"}, home.Environment(), home / "get");
    EXPECT_TRUE(ExitedWith(get.WaitForExit(10s), 0));
    EXPECT_EQ(get.Output(), "Simulated DSL\n");
    // A second headless copy says it leaves.
    ProgramRun second({"--headless", "--dialer=simulated"}, home.Environment(), home / "second");
    EXPECT_TRUE(ExitedWith(second.WaitForExit(10s), 0));
    EXPECT_EQ(second.Errors(), "Vellicord is running already for this user\n");

    std::this_thread::sleep_until(started + 30s);
    // A zero wait that returns false means the program is still running; an early exit fails here
    // and shows its error output.
    ASSERT_FALSE(program.WaitForExit(0ms)) << program.Errors();
    program.Signal(SIGTERM);
    ASSERT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();

    // The first four messages are checked in a fixed order, and ExpectStopLines checks what the
    // stop added. Seven messages is therefore the least expected.
    const auto messages = home.LogMessages();
    ASSERT_GE(messages.size(), 7u) << home.Log();
    EXPECT_EQ(messages[0], "Using the simulated line: chosen with --dialer=simulated");
    EXPECT_EQ(messages[1], "Vellicord v1.0 started");
    EXPECT_EQ(messages[2], "ADSL connection disconnected");
    EXPECT_EQ(messages[3], "Attempting to connect to Simulated DSL");
    testing::ExpectStopLines(messages);
    ExpectEchoed(home.Log(), program.Errors());
}

TEST(HeadlessApplicationTest, OnTheFirstRunSaysHowToConfigureItOnceThenWaitsForTheSettings) {
    const testing::ProgramHome home;
    const std::string settingsFile = home / "config/Vellicord/Vellicord.ini";
    // Only the version page stays, on its closed port.
    const std::string stored = testing::ReadFile(settingsFile);
    std::ofstream(settingsFile, std::ios::trunc) << "[Settings]\nStartWithWindows=1\n"
                                                 << stored.substr(stored.find("VersionPageURL="));
    ProgramRun program({"--headless", "--dialer=simulated"}, home.Environment(), home / "headless");
    // The whole notice, with the settings path and the three --set commands, must match for the
    // wait to succeed.
    const std::string told = "Not configured yet: waiting until FirstRun is 0 in " + settingsFile +
                             "; set PhoneEntry and Autodial, then FirstRun, e.g. vellicord --set "
                             "Settings/PhoneEntry=NAME --set Settings/Autodial=1 --set "
                             "Settings/FirstRun=0";
    ASSERT_TRUE(home.WaitForLog(told, 10s)) << home.Log() << program.Errors();
    // A tick or so goes by: nothing is dialled, nothing said again.
    std::this_thread::sleep_for(11s);
    // Still three messages after eleven seconds: the notice was not said again and no dial was
    // logged.
    EXPECT_EQ(home.LogMessages().size(), 3u) << home.Log();

    // A separate process changes the settings while the headless one waits, which then has to
    // notice FirstRun=0 and dial the new entry.
    ProgramRun configure({"--set", "Settings/PhoneEntry=Simulated Fibre", "--set",
                          "Settings/Autodial=1", "--set", "Settings/FirstRun=0"},
                         home.Environment(), home / "configure");
    EXPECT_TRUE(ExitedWith(configure.WaitForExit(10s), 0)) << configure.Errors();
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 15s))
        << home.Log() << program.Errors();
    // SIGINT here and SIGTERM in the other test must both end the program with status 0.
    program.Signal(SIGINT);
    ASSERT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();

    EXPECT_EQ(Count(home.Log(), told), 1);
    EXPECT_TRUE(Contains(home.Log(), "Attempting to connect to Simulated Fibre"));
    // A line of 76 dashes must be the last message written on stopping.
    EXPECT_EQ(home.LogMessages().back(), std::string(76, '-'));
    ExpectEchoed(home.Log(), program.Errors());
    // The unit file starts it, not the desktop's start-up entry.
    EXPECT_FALSE(std::filesystem::exists(home / "config/autostart/vellicord.desktop"));
}

}  // namespace
}  // namespace vellicord

// The real program on the simulated line, offscreen, with folders of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramRun;

// The test's parameter is the signal sent to stop the program.
class DesktopApplicationTest : public ::testing::TestWithParam<int> {
  protected:
    std::vector<std::string> Environment() const {
        // The offscreen platform lets the windows open without a display.
        return home.Environment({"QT_QPA_PLATFORM=offscreen"});
    }

    testing::ProgramHome home;
};

// The first copy must log the connection within 20 s. A second copy with the same home must then
// leave with 0, print nothing and add nothing to the log, because the running copy answers it.
TEST_P(DesktopApplicationTest, DialsTheLineThenStopsCleanlyOnASignalWhileASecondCopyLeavesAtOnce) {
    ProgramRun program({"--dialer=simulated"}, Environment(), home / "first");
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 20s))
        << home.Log() << program.Errors();

    const std::string logBefore = home.Log();
    ProgramRun second({"--dialer=simulated"}, Environment(), home / "second");
    EXPECT_TRUE(ExitedWith(second.WaitForExit(5s), 0));
    EXPECT_EQ(second.Output(), "");
    EXPECT_EQ(second.Errors(), "");
    EXPECT_EQ(home.Log(), logBefore);

    program.Signal(GetParam());
    // SIGTERM, SIGINT and SIGHUP must all lead to an orderly stop with exit code 0.
    EXPECT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();
    const auto messages = home.LogMessages();
    // The log must show the dialer choice, the start, the first "disconnected" and the dial
    // attempt in that order. ExpectStopLines then checks the stop messages.
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(messages[0], "Using the simulated line: chosen with --dialer=simulated");
    EXPECT_EQ(messages[1], "Vellicord v1.0 started");
    EXPECT_EQ(messages[2], "ADSL connection disconnected");
    EXPECT_EQ(messages[3], "Attempting to connect to Simulated DSL");
    testing::ExpectStopLines(messages);
    EXPECT_NE(program.Errors().find("Using the simulated line: chosen with --dialer=simulated\n"),
              std::string::npos);
}

// sigabbrev_np gives the signal's short name, so each instance is named after its signal.
INSTANTIATE_TEST_SUITE_P(TerminationSignals, DesktopApplicationTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(DesktopProgramFirstRunTest, OpensTheConfigurationWhichStoresEverythingAndDialsNothing) {
    const testing::ProgramHome home;
    const std::string settingsFile = home / "config/Vellicord/Vellicord.ini";
    // Without a settings file the program treats this as its first run.
    std::filesystem::remove(settingsFile);
    ProgramRun program({"--dialer=simulated"}, home.Environment({"QT_QPA_PLATFORM=offscreen"}),
                       home / "run");

    // The dialog finds no stored entry, chooses the first and saves at once.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The file is polled every 50 ms for up to 20 s until the dialog has stored the chosen entry.
    while (testing::ReadFile(settingsFile).find("PhoneEntry=Simulated DSL") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    const std::string stored = testing::ReadFile(settingsFile);
    EXPECT_NE(stored.find("FirstRun=0"), std::string::npos) << stored;
    // Autodial=0 is stored, so nothing is dialled on the first run.
    EXPECT_NE(stored.find("Autodial=0"), std::string::npos) << stored;

    program.Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();
    const auto messages = home.LogMessages();
    // Four messages in all, with "started" and "stopped" in the middle; there is no dial line.
    ASSERT_EQ(messages.size(), 4u) << home.Log();
    EXPECT_EQ(messages[1], "Vellicord v1.0 started");
    EXPECT_EQ(messages[2].rfind("Vellicord v1.0 stopped ", 0), 0u);
}

TEST(DesktopProgramCommandLineTest, AnswersVersionHelpAndAWrongDialerWithoutStartingUp) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
        std::string errors;
    };
    const Case cases[] = {
        {{"--version"}, 0, "Vellicord v1.0\n", ""},
        {{"--help"}, 0, "--dialer=networkmanager|simulated", ""},
        {{"--dialer=modem"},
         2,
         "",
         "Unknown dialer 'modem': use --dialer=networkmanager or --dialer=simulated"},
    };
    const testing::ProgramHome home;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments[0]);
        // No display at all: --help and --version must not need one.
        const auto environment = test.exitCode == 0
                                     ? home.Environment()
                                     : home.Environment({"QT_QPA_PLATFORM=offscreen"});
        ProgramRun run(test.arguments, environment, home / "run");
        EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), test.exitCode));
        // find of an empty string matches at 0, so the empty expectations accept any output.
        EXPECT_NE(run.Output().find(test.output), std::string::npos) << run.Output();
        EXPECT_NE(run.Errors().find(test.errors), std::string::npos) << run.Errors();
        EXPECT_EQ(home.Log(), "");
    }
}

// An unreadable settings file ends the program through its fatal-error path,
// as a failure: the reason is in the log, and whoever started it is told
// where to look.
TEST(DesktopProgramStartTest, StopsAtOnceWithAHintWhenItsSettingsCannotBeRead) {
    const testing::ProgramHome home;
    std::filesystem::remove(home / "config/Vellicord/Vellicord.ini");
    // A directory at the settings path makes reading the settings fail.
    std::filesystem::create_directory(home / "config/Vellicord/Vellicord.ini");
    ProgramRun run({"--dialer=simulated"}, home.Environment({"QT_QPA_PLATFORM=offscreen"}),
                   home / "run");
    // The failure ends the program with 1, and standard error points to the log folder under the
    // home's state folder.
    EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), 1));
    EXPECT_NE(run.Errors().find("Vellicord stopped while starting up; its log is in " +
                                (home / "state/Vellicord")),
              std::string::npos)
        << run.Errors();
    // The log records the access error with the settings path and the system's reason.
    EXPECT_NE(home.Log().find(":75 Path/File access error: " +
                              (home / "config/Vellicord/Vellicord.ini") + ": Is a directory"),
              std::string::npos)
        << home.Log();
}

}  // namespace
}  // namespace vellicord

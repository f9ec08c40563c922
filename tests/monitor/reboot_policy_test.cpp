/*
 * Tests the restart policy. Reboot compares the stored CurrentRebootCount with RebootCount. Below
 * the maximum it counts the restart, logs it, asks the system to restart and ends the program; at
 * the maximum it only logs. In every case it stops the timer. The first test builds a fresh window
 * for each case over its own settings, timer, restart, application and disk, so nothing carries
 * from one case to the next; the other tests use the fixture's window.
 */
#include <gmock/gmock.h>

#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;

class RebootPolicyTest : public MonitorFixture {};

TEST_F(RebootPolicyTest, RestartsOnlyBelowTheMaximumAndCountsTheRestart) {
    struct Case {
        const char* rebootCount;  // nullptr: not stored
        const char* currentRebootCount;
        bool restarts;
        const char* storedAfter;
    };
    for (const Case c :
         {Case{nullptr, nullptr, true, "1"}, Case{"0", "0", false, "0"}, Case{"1", "1", false, "1"},
          Case{"2", "1", true, "2"}, Case{"3", "5", false, "5"}}) {
        fakes::MemorySettings store;
        if (c.rebootCount)
            store.Set("RebootCount", c.rebootCount);
        if (c.currentRebootCount)
            store.Set("CurrentRebootCount", c.currentRebootCount);
        fakes::FakeMonitorTimer stopped;
        // Started enabled, so the check below shows that Reboot stops the timer in every case.
        stopped.SetEnabled(true);
        fakes::FakeSystemRestart restart;
        fakes::FakeApplication app;
        fakes::MemoryFileSystem disk;
        EventLog eventLog{store, disk, clock, "/logs"};
        Vellicord window{MonitorPorts{store, eventLog, clock, dialer, stopped, view, app, autostart,
                                      singleInstance, restart, speaker, messageBox}};
        window.Reboot();

        SCOPED_TRACE(::testing::Message() << (c.rebootCount ? c.rebootCount : "-") << " "
                                          << (c.currentRebootCount ? c.currentRebootCount : "-"));
        EXPECT_FALSE(stopped.Enabled());
        EXPECT_EQ(restart.requests.size(), c.restarts ? 1u : 0u);
        EXPECT_EQ(window.Unloaded(), c.restarts);
        EXPECT_EQ(app.quits, c.restarts ? 1 : 0);
        EXPECT_EQ(store.GetSetting(section::Settings, "CurrentRebootCount", "0"), c.storedAfter);
        // The day file is named after the fixture clock's date.
        const std::string day = disk.Files()["/logs/VLK20261205.log"];
        EXPECT_NE(day.find(c.restarts ? "Rebooting PC" : "Reached maximum reboot count."),
                  std::string::npos);
    }
}

TEST_F(RebootPolicyTest, TheRestartIsAnImmediateForcedRebootOfThisComputerThenTheProgramEnds) {
    view.paused = true;
    // The restart is refused, yet the request is recorded and the program still ends.
    systemRestart.accept = false;
    vellicord.Reboot();
    ASSERT_EQ(systemRestart.requests.size(), 1u);
    const auto& request = systemRestart.requests[0];
    EXPECT_EQ(request.machineName, "homebox");
    EXPECT_TRUE(request.force);
    EXPECT_TRUE(request.reboot);
    // An immediate forced reboot that adjusts the privilege, with no timeout and no message.
    EXPECT_TRUE(request.adjustPrivilege);
    EXPECT_EQ(request.timeoutSeconds, 0);
    EXPECT_EQ(request.message, "");
    EXPECT_TRUE(vellicord.Unloaded());
    const std::vector<std::string> lines = Lines();
    // Three lines are written: the restart line, the stop line stamped with the fixture's start
    // time, and one more not checked here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Rebooting PC");
    EXPECT_EQ(lines[1], "Vellicord v1.0 stopped 05/12/2026 20:41:18");
}

TEST_F(RebootPolicyTest, AtTheLimitTheDialGoesOnAndTheCycleRestartsThroughIt) {
    // A count of 1 with RebootCount absent means the maximum is already reached.
    settings.Set("CurrentRebootCount", "1");
    // Three earlier attempts make this failing dial the one that calls for a restart.
    vellicord.State().ConnectAttempts = 3;
    dialer.dialResult = 1;
    vellicord.ConnectRasEntry();
    // The limit is logged and the dial still goes out and fails. The attempt count rises to 4 and
    // the timer is left running.
    EXPECT_THAT(Lines(), ElementsAre("Reached maximum reboot count.", "Unable to connect to DSL"));
    EXPECT_EQ(dialer.dials, 1);
    EXPECT_EQ(vellicord.State().ConnectAttempts, 4);
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(RebootPolicyTest, AfterARestartRequestNothingDialsOrRunsAgain) {
    settings.Set("KeepConnected", "1");
    StartLost();
    vellicord.State().ConnectAttempts = 3;
    // With three attempts already made, this tick on the lost line ends in a restart request that
    // unloads the form.
    Tick();
    ASSERT_TRUE(vellicord.Unloaded());
    Forget();
    // Late dialer events, a tick and user actions after the unload must not dial, start the timer,
    // log anything or quit again.
    dialer.RaiseError(1, "late");
    dialer.RaiseConnectFailed();
    Tick();
    vellicord.ConnectRasEntry();
    vellicord.Initialize(false);
    vellicord.Paused_Click();
    EXPECT_EQ(dialer.dials, 0);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(files.Files().empty());
    EXPECT_EQ(application.quits, 1);
}

}  // namespace
}  // namespace vellicord::testing

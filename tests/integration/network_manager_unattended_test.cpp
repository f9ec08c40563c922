// Unattended from boot: the program beside a NetworkManager that starts after
// it, that autoconnects on its own, and that others drive with nmcli.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "integration/network_manager_core.hpp"
#include "integration/program_run.hpp"
#include "integration/server_process.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::StartsWith;

using NetworkManagerUnattendedTest = testing::NetworkManagerCoreTest;

int CountIn(const std::vector<std::string>& messages, const std::string& message) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

// Started at boot without --dialer while NetworkManager still starts: the
// program waits for it on NetworkManager (installed, not answering yet),
// keeps the configured entry, and the first due attempt after it appears
// brings the line up. CurrentRebootCount = -1 makes the retry delay 0, so
// every tick (10 s) is a due attempt: the retry period is one tick.
TEST_F(NetworkManagerUnattendedTest, StartedBeforeNetworkManagerItWaitsAndConnectsOnceItIsUp) {
    InNamespace([&] {
        ASSERT_EQ(Shell(Script() + " stop-nm"), 0);
        const testing::ProgramHome home;
        std::ofstream(home / "config/Vellicord/Vellicord.ini")
            << "[Settings]\nFirstRun=0\nPhoneEntry=link-ok\nAutodial=1\nKeepConnected=1\n"
            << "RebootOn=0\nCurrentRebootCount=-1\n"
            << "VersionPageURL=http://127.0.0.1:" << testing::ServerProcess::FreePort() << "\n";
        std::vector<std::string> environment;
        for (const auto& variable : home.Environment()) {
            if (variable.rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) != 0)
                environment.push_back(variable);
        }
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + Folder() +
                              "/system_bus_socket");
        const auto started = std::chrono::steady_clock::now();
        testing::ProgramRun program({"--headless"}, environment, home / "program");

        ASSERT_TRUE(home.WaitForLog("Unable to connect to link-ok", 10s))
            << home.Log() << program.Errors();
        std::this_thread::sleep_until(started + 20s);
        ASSERT_EQ(Shell(Script() + " start-nm"), 0);
        const auto up = std::chrono::steady_clock::now();
        // One retry period (a tick), the dial, and room for a busy machine.
        EXPECT_TRUE(home.WaitForLog("ADSL connection connected 10.99.1.2", 25s))
            << home.Log() << program.Errors();
        std::cout << "[ figure   ] NetworkManager up to the line up: "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - up).count()
                  << " s\n";
        program.Signal(SIGTERM);
        EXPECT_TRUE(testing::ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();

        const auto messages = home.LogMessages();
        ASSERT_GE(messages.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 5),
                  (std::vector<std::string>{
                      "Vellicord v1.0 started", NetworkManagerDialer::kNotRunning,
                      "ADSL connection disconnected", "Attempting to connect to link-ok",
                      "Unable to connect to link-ok"}));
        EXPECT_EQ(CountIn(messages, NetworkManagerDialer::kNotRunning), 1);
        EXPECT_GE(CountIn(messages, "Attempting to re-connect to link-ok"), 1);
        EXPECT_EQ(CountIn(messages, "Dialup account 'link-ok' not found!"), 0);
        EXPECT_EQ(CountIn(messages, "Attempting to re-connect to "), 0) << "no empty entry name";
        testing::ExpectStopLines(messages);
        EXPECT_NE(
            testing::ReadFile(home / "config/Vellicord/Vellicord.ini").find("PhoneEntry=link-ok\n"),
            std::string::npos);
    });
}

// NetworkManager's own autoconnect of a profile that fails races the
// program's dial at start. However the race goes, the failure ends in one
// Error with NetworkManager's reason, the monitor runs again with the retry
// scheduled, and once the profile works the line comes up.
TEST_F(NetworkManagerUnattendedTest, AFailingAutoconnectRacingTheDialIsLoggedAndRetried) {
    InNamespace([&] {
        ASSERT_EQ(Shell("nmcli con add type ethernet con-name link-auto ifname veth0 "
                        "connection.autoconnect yes connection.autoconnect-retries 1 "
                        "ipv6.method disabled ipv4.method auto ipv4.dhcp-timeout 2 "
                        "ipv4.may-fail no > /dev/null"),
                  0);
        Start("link-auto");
        ASSERT_TRUE(WaitFor([&] { return CountStartingWith("Ras Error: ") > 0; }, 20s))
            << ::testing::PrintToString(Logged());
        Settle(3s);
        const auto errors = CountStartingWith("Ras Error: ");
        std::vector<std::string> errorLines;
        for (const auto& line : Logged()) {
            if (line.rfind("Ras Error: ", 0) == 0)
                errorLines.push_back(line);
        }
        for (const auto& line : errorLines) {
            EXPECT_THAT(line, ::testing::MatchesRegex("Ras Error: [0-9]+ [A-Za-z].*")) << line;
            EXPECT_THAT(line, ::testing::Not(StartsWith("Ras Error: 1000 ")));
        }
        std::cout << "[ info     ] " << errorLines.front() << " (" << errors << " in all)\n";
        EXPECT_TRUE(fakes.timer.Enabled()) << "the monitor waits for an outcome that came";
        EXPECT_FALSE(core->view.paused);
        EXPECT_GT(core->form.State().NextAttemptTime, fakes.clock.Now());
        Tick();
        EXPECT_THAT(Logged().back(), StartsWith("Next connection attempt at "));

        ASSERT_EQ(Shell("nmcli con modify link-auto ipv4.method manual "
                        "ipv4.addresses 10.99.1.2/24 ipv4.gateway 10.99.1.1"),
                  0);
        EXPECT_TRUE(WaitFor(
            [&] {
                Tick(1);
                return Count("ADSL connection connected 10.99.1.2") == 1;
            },
            30s))
            << ::testing::PrintToString(Logged());
        Settle(1s);
        EXPECT_EQ(Count("ADSL connection connected 10.99.1.2"), 1);
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_EQ(core->form.State().ConnectAttempts, 0);
        EXPECT_FALSE(core->form.Unloaded());
    });
}

// The profile brought up and taken down with nmcli while the program watches
// (not dialling itself): one Connect for the activation, one Disconnect for
// the loss, and the loss handled by the monitor cycle: re-dialled on the
// next tick.
TEST_F(NetworkManagerUnattendedTest, NmcliUpAndDownFromOutsideGiveOneOutcomeEachAndARedial) {
    InNamespace([&] {
        Start("link-ok", {{"Autodial", "0"}});
        ASSERT_FALSE(fakes.timer.Enabled());
        ASSERT_TRUE(core->view.paused);

        ASSERT_EQ(Shell("nmcli con up link-ok > /dev/null"), 0);
        ASSERT_TRUE(WaitFor([&] { return Count("ADSL connection connected 10.99.1.2") == 1; }))
            << ::testing::PrintToString(Logged());
        Settle();
        EXPECT_EQ(Count("ADSL connection connected 10.99.1.2"), 1);
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_FALSE(core->view.paused);
        Tick();

        ASSERT_EQ(Shell("nmcli con down link-ok > /dev/null"), 0);
        ASSERT_TRUE(WaitFor([&] { return Count("ADSL connection disconnected") == 2; }));
        Settle();
        EXPECT_EQ(Count("ADSL connection disconnected"), 2) << "one at start, one for the loss";
        EXPECT_EQ(CountStartingWith("Ras Error: "), 0);
        EXPECT_EQ(Count("Unable to connect to link-ok"), 0);

        Tick();
        EXPECT_EQ(Count("Attempting to re-connect to link-ok"), 1);
        EXPECT_TRUE(WaitFor([&] { return Count("ADSL connection connected 10.99.1.2") == 2; }))
            << ::testing::PrintToString(Logged());
        Settle();
        EXPECT_EQ(Count("ADSL connection connected 10.99.1.2"), 2);
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_FALSE(core->form.Unloaded());
    });
}

}  // namespace
}  // namespace vellicord

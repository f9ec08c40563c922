// NetworkManager going away under the program: the real dialer on the test
// environment's NetworkManager, the core above it, fakes elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "integration/network_manager_environment.hpp"
#include "integration/wired_core.hpp"
#include "platform/network_manager_dialer.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::StartsWith;

// Parameter: how NetworkManager goes, "stop-nm" (SIGTERM) or "kill-nm"
// (SIGKILL, as a crash).
class NetworkManagerFaultTest : public testing::NetworkManagerEnvironmentTest,
                                public ::testing::WithParamInterface<std::string> {
  protected:
    // The program set to dial `entry` at start and keep it up; no restart of
    // the computer however often dialling fails.
    void Start(const std::string& entry) {
        fakes.settings.Set("FirstRun", "0");
        fakes.settings.Set("LogToDisk", "0");
        fakes.settings.Set("PhoneEntry", entry);
        fakes.settings.Set("Autodial", "1");
        fakes.settings.Set("KeepConnected", "1");
        fakes.settings.Set("RebootOn", "0");
        dialer = std::make_unique<NetworkManagerDialer>(QDBusConnection::systemBus(),
                                                        NetworkManagerLimits{.call = 5s});
        testing::CorePorts ports = fakes.Ports();
        ports.dialer = dialer.get();
        core = std::make_unique<testing::WiredCore>(ports, "/logs");
        // Every line, also those the 14-line window drops.
        core->log.Window().SetObserver(
            {nullptr, [this](const std::string& line) { lines.push_back(line); }});
        core->form.Form_Load();
    }

    std::vector<std::string> Logged() const {
        std::vector<std::string> messages;
        for (const auto& line : lines)
            messages.push_back(line.substr(20));
        return messages;
    }

    int Count(const std::string& message) const {
        const auto logged = Logged();
        return static_cast<int>(std::count(logged.begin(), logged.end(), message));
    }

    // One tick of the monitor timer `minutes` later, when it is on, then the
    // dialer's events that came meanwhile.
    void Tick(int minutes = 0) {
        fakes.clock.AdvanceSeconds(10);
        fakes.clock.AdvanceMinutes(minutes);
        if (fakes.timer.Enabled())
            core->form.Timer_Timer();
        Settle(200ms);
    }

    testing::FakePorts fakes;
    std::unique_ptr<NetworkManagerDialer> dialer;
    std::unique_ptr<testing::WiredCore> core;
    std::vector<std::string> lines;
};

// Connected, NetworkManager goes: the loss is logged, and every due re-dial
// is refused and scheduled anew, never leaving monitoring paused. When
// NetworkManager is back, the line is up again.
TEST_P(NetworkManagerFaultTest, GoneWhileConnectedTheLineIsRedialledUntilItIsBack) {
    InNamespace([&] {
        Start("link-ok");
        ASSERT_TRUE(WaitFor([&] { return Count("ADSL connection connected 10.99.1.2") == 1; }))
            << ::testing::PrintToString(Logged());

        ASSERT_EQ(Shell(Script() + " " + GetParam()), 0);
        // The first such line is the start-up's, before the dial.
        ASSERT_TRUE(WaitFor([&] { return Count("ADSL connection disconnected") == 2; }));
        for (int minutes : {0, 0, 2, 0, 3, 0})
            Tick(minutes);

        EXPECT_EQ(Count("Attempting to re-connect to link-ok"), 3);
        EXPECT_EQ(Count("Unable to connect to link-ok"), 3);
        EXPECT_THAT(Logged(), Contains(StartsWith("Next connection attempt at ")));
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_FALSE(core->view.paused);
        EXPECT_EQ(core->form.State().ConnectAttempts, 3);

        ASSERT_EQ(Shell(Script() + " start-nm"), 0);
        // Back, NetworkManager may take the still configured link over by
        // itself; otherwise the next due re-dial brings it up.
        EXPECT_TRUE(WaitFor(
            [&] {
                Tick(1);
                return Count("ADSL connection connected 10.99.1.2") == 2;
            },
            30s))
            << ::testing::PrintToString(Logged());
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_EQ(core->form.State().ConnectAttempts, 0);
        EXPECT_FALSE(core->form.Unloaded());
    });
}

// A dial under way when NetworkManager goes ends in ConnectFailed: the
// timer runs again and the next tick re-dials, which is refused and
// scheduled, so monitoring goes on.
TEST_P(NetworkManagerFaultTest, GoneWhileDiallingTheNextTickDialsAgain) {
    InNamespace([&] {
        Start("link-dhcpfail");
        ASSERT_FALSE(fakes.timer.Enabled()) << "the dial is under way";
        ASSERT_EQ(Shell(Script() + " " + GetParam()), 0);
        ASSERT_TRUE(WaitFor([&] { return Count("Unable to connect to link-dhcpfail") == 1; }));
        EXPECT_TRUE(fakes.timer.Enabled());

        Tick();

        EXPECT_EQ(Count("Attempting to re-connect to link-dhcpfail"), 1);
        EXPECT_EQ(Count("Unable to connect to link-dhcpfail"), 2);
        EXPECT_TRUE(fakes.timer.Enabled());
        EXPECT_FALSE(core->view.paused);
        EXPECT_GT(core->form.State().NextAttemptTime, fakes.clock.Now());
        Tick();
        EXPECT_THAT(Logged().back(), StartsWith("Next connection attempt at "));
        EXPECT_FALSE(core->form.Unloaded());
    });
}

INSTANTIATE_TEST_SUITE_P(Ends, NetworkManagerFaultTest, ::testing::Values("stop-nm", "kill-nm"),
                         [](const auto& info) {
                             return info.param == "stop-nm" ? std::string("Stopped")
                                                            : std::string("Killed");
                         });

}  // namespace
}  // namespace vellicord

// NetworkManager going away under the program: the real dialer on the test
// environment's NetworkManager, the core above it, fakes elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "integration/network_manager_core.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::StartsWith;

// Parameter: how NetworkManager goes, "stop-nm" (SIGTERM) or "kill-nm"
// (SIGKILL, as a crash).
class NetworkManagerFaultTest : public testing::NetworkManagerCoreTest,
                                public ::testing::WithParamInterface<std::string> {};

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

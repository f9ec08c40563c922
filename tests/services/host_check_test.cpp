/*
 * Tests HostCheck::ResolveHost over fake settings, dialer, reachability probe and log. The check
 * probes the hosts of the semicolon-separated DNSHostList in order and stops at the first that
 * answers. Otherwise it counts failures in MonitorState::DnsFailAttempts and either hangs up the
 * dialer or calls the reboot callback, according to the Reconnect, Reboot and DnsRebootOn
 * settings. Each test stores settings, runs checks and reads back the new log lines, the hosts
 * asked, the hang-ups and the reboots.
 */
#include "services/host_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_reachability.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "services/logged_messages.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LoggedMessages;

class HostCheckTest : public ::testing::Test {
  protected:
    // Unload requests are only counted, and LogToDisk 0 keeps messages in the window, so a test
    // sees window lines only unless it turns disk logging on.
    HostCheckTest() {
        log.SetUnloadRequest([this] { ++unloads; });
        settings.Set("LogToDisk", "0");
        // Connected by default, so a failing check has a line to hang up.
        dialer.state = connection_state::Connected;
    }

    // Runs one check and returns what it logged.
    std::vector<std::string> Check() {
        // Lines already in the window are skipped, so the result holds only this check's messages,
        // with their stamps removed by LoggedMessages.
        const std::size_t before = log.Window().Lines().size();
        check.ResolveHost();
        const auto all = LoggedMessages(log);
        return {all.begin() + static_cast<long>(before), all.end()};
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeReachability reachability;
    MonitorState state;
    int reboots = 0;
    int unloads = 0;
    // Declared last so every object it refers to is built first; its last argument is the reboot
    // action, here only a counter.
    HostCheck check{settings, log, dialer, reachability, state, [this] { ++reboots; }};
};

TEST_F(HostCheckTest, TheFirstHostThatAnswersEndsTheCheckAndClearsTheCount) {
    settings.Set("DNSHostList", "a.example;b.example;c.example;d.example");
    settings.Set("Reconnect", "1");
    reachability.reachable = {"c.example"};
    state.DnsFailAttempts = 2;
    // Each host before the first answering one is logged; the answer at c.example stops the
    // probes, so d.example is never asked.
    EXPECT_THAT(Check(), ElementsAre("a.example not responding!", "b.example not responding!"));
    EXPECT_THAT(reachability.asked, ElementsAre("a.example", "b.example", "c.example"));
    // A success resets a count of 2 to 0 without a hang-up.
    EXPECT_EQ(state.DnsFailAttempts, 0);
    EXPECT_EQ(dialer.hangUps, 0);
}

TEST_F(HostCheckTest, WithDefaultsTheLineIsRestartedThreeTimesThenTheComputer) {
    // The key is written with a lower-case l and is still found, so the lookup here does not
    // depend on case.
    settings.Set("DNSHostlist", "dead.example");
    settings.Set("Reconnect", "1");
    settings.Set("Reboot", "1");
    // With no DnsRebootOn stored the threshold is 3: counts 0, 1 and 2 each log the count before
    // raising it, then hang up once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string n = std::to_string(attempt);
        EXPECT_THAT(Check(), ElementsAre("dead.example not responding!",
                                         "DNS Resolution failed. Attempt " + n,
                                         "Restarting connection. Attempt " + n));
        EXPECT_EQ(dialer.hangUps, attempt + 1);
        EXPECT_EQ(state.DnsFailAttempts, attempt + 1);
    }
    EXPECT_EQ(reboots, 0);
    // At count 3 the reboot runs instead of a restart, with no hang-up and no further increase.
    EXPECT_THAT(Check(),
                ElementsAre("dead.example not responding!", "DNS Resolution failed. Attempt 3"));
    EXPECT_EQ(reboots, 1);
    EXPECT_EQ(dialer.hangUps, 3);
    EXPECT_EQ(state.DnsFailAttempts, 3);
}

TEST_F(HostCheckTest, TheThresholdIsReadAtEveryCallUnderEitherSpelling) {
    settings.Set("DNSHostList", "dead.example");
    settings.Set("Reconnect", "1");
    settings.Set("Reboot", "1");
    // Threshold 1: the first call at count 0 restarts the line and raises the count to 1, and the
    // second call at 1 reboots. This test writes DNSRebootOn and the others DnsRebootOn, and both
    // spellings take effect.
    settings.Set("DNSRebootOn", "1");
    Check();
    EXPECT_EQ(reboots, 0);
    EXPECT_EQ(state.DnsFailAttempts, 1);
    Check();
    EXPECT_EQ(reboots, 1);
}

TEST_F(HostCheckTest, RebootWithoutReconnectNeverRaisesTheCount) {
    settings.Set("DNSHostList", "dead.example");
    settings.Set("Reboot", "1");
    // Without Reconnect the count stays at 0, so the default threshold of 3 is never reached,
    // though each failure still logs attempt 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_THAT(Check(), ElementsAre("dead.example not responding!",
                                         "DNS Resolution failed. Attempt 0"));
    }
    EXPECT_EQ(reboots, 0);
    EXPECT_EQ(dialer.hangUps, 0);
    EXPECT_EQ(state.DnsFailAttempts, 0);

    // Lowering the threshold to 0 lets the unchanged count of 0 meet it, so the next failure
    // reboots.
    settings.Set("DnsRebootOn", "0");
    Check();
    EXPECT_EQ(reboots, 1);
}

TEST_F(HostCheckTest, ReconnectWithoutRebootKeepsCounting) {
    settings.Set("DNSHostList", "dead.example");
    settings.Set("Reconnect", "1");
    // Without Reboot there is no threshold to stop at, so the count passes 3 and the fifth restart
    // logs attempt 4.
    for (int i = 0; i < 5; ++i)
        Check();
    EXPECT_EQ(reboots, 0);
    EXPECT_EQ(dialer.hangUps, 5);
    EXPECT_EQ(state.DnsFailAttempts, 5);
    EXPECT_EQ(LoggedMessages(log).back(), "Restarting connection. Attempt 4");
}

TEST_F(HostCheckTest, WithBothOptionsOffAFailureIsOnlyLogged) {
    settings.Set("DNSHostList", "dead.example");
    settings.Set("Reconnect", "2");  // a switch is on only at exactly 1
    // Neither switch is on, so no resolution-failed line is written and nothing is counted.
    EXPECT_THAT(Check(), ElementsAre("dead.example not responding!"));
    EXPECT_EQ(dialer.hangUps, 0);
    EXPECT_EQ(state.DnsFailAttempts, 0);
}

TEST_F(HostCheckTest, AnEmptyListFailsAndATrailingSeparatorAddsAnEmptyName) {
    settings.Set("Reconnect", "1");
    // With no host list nothing is probed and the check counts as failed.
    EXPECT_THAT(Check(), ElementsAre("DNS Resolution failed. Attempt 0",
                                     "Restarting connection. Attempt 0"));
    EXPECT_THAT(reachability.asked, IsEmpty());

    settings.Set("DNSHostList", "a.example;");
    // Splitting keeps the empty piece after the trailing separator, and that piece is probed and
    // logged with an empty name.
    EXPECT_THAT(Check(), ElementsAre("a.example not responding!", " not responding!",
                                     "DNS Resolution failed. Attempt 1",
                                     "Restarting connection. Attempt 1"));
    EXPECT_THAT(reachability.asked, ElementsAre("a.example", ""));
}

TEST_F(HostCheckTest, ANestedCallDuringACheckReturnsAtOnce) {
    settings.Set("DNSHostList", "a.example;b.example");
    // The probe for a.example calls ResolveHost again. It clears itself first, so only one nested
    // call happens, and that call must probe nothing, which leaves exactly the outer check's two
    // hosts.
    reachability.duringProbe = [this] {
        reachability.duringProbe = nullptr;
        check.ResolveHost();
    };
    Check();
    EXPECT_THAT(reachability.asked, ElementsAre("a.example", "b.example"));
    // The flag is clear again afterwards.
    reachability.asked.clear();
    Check();
    EXPECT_EQ(reachability.asked.size(), 2u);
}

TEST_F(HostCheckTest, ASettingThatIsNotANumberEndsTheProgram) {
    // Disk logging is on so the trapped error reaches the log file.
    settings.Set("LogToDisk", "1");
    settings.Set("DNSHostList", "dead.example");
    settings.Set("Reconnect", "1");
    // A threshold that is not a number makes the check request one unload before any hang-up, and
    // the error is logged under the Resolve Host label.
    settings.Set("DnsRebootOn", "three");
    Check();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(dialer.hangUps, 0);
    EXPECT_THAT(files.Files()["/logs/VLK20261205.log"],
                ::testing::EndsWith("Resolve Host:13 Type mismatch\r\n"));
}

}  // namespace
}  // namespace vellicord

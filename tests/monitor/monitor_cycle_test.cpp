/*
 * Drives the monitor's timer cycle tick by tick. It checks how the cycle treats a lost line,
 * alerts, net messages, re-dials and the periodic host, DNS and log-maintenance tasks. Each test
 * starts the fixture on a live or lost line and changes the dialer's state between ticks. It then
 * reads the tones played, the logged lines, the recorded seam calls and the dial count. Each Tick
 * moves the clock ten seconds, so a number of ticks is a number of ten-second steps.
 */
#include <gmock/gmock.h>

#include "eventlog/date_time.hpp"
#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MonitorCycleTest : public MonitorFixture {};

TEST_F(MonitorCycleTest, OnlyDisconnectedOrNoConnectionCountAsALostLine) {
    settings.Set("SoundAlert", "1");
    settings.Set("KeepConnected", "1");
    struct Case {
        int state;
        bool lost;
    };
    // Only NoConnection and Disconnected sound the alert; unlisted values such as 0, 1 and 4096 do
    // not count as lost. Only NoConnection dials, even with KeepConnected on.
    for (const Case c :
         {Case{connection_state::NoConnection, true}, Case{connection_state::Disconnected, true},
          Case{connection_state::Connected, false}, Case{0, false}, Case{1, false},
          Case{connection_state::Authenticating, false},
          Case{connection_state::Authenticated, false}, Case{4096, false}}) {
        StartLost(c.state);
        // Cleared after StartLost, so only this tick's own tones and dials are counted.
        speaker.tones.clear();
        dialer.dials = 0;
        Tick();
        EXPECT_EQ(!speaker.tones.empty(), c.lost) << c.state;
        EXPECT_EQ(dialer.dials, c.state == connection_state::NoConnection ? 1 : 0) << c.state;
    }
}

TEST_F(MonitorCycleTest, WithoutReDialTheAlertSoundsEveryTickAndOneMessageGoesForTheRun) {
    settings.Set("SoundAlert", "1");
    settings.Set("NetSend", "1");
    settings.Set("NetSendDestination", "alice");
    StartLost();
    const LocalTime nextAttempt = vellicord.State().NextAttemptTime;
    for (int i = 0; i < 3; ++i)
        Tick();
    dialer.state = connection_state::Connected;
    Tick();
    dialer.state = connection_state::Disconnected;
    Tick();
    // Four ticks on a lost line, three on NoConnection and one on Disconnected, each sound two
    // tones: 4 × 2 = 8. The Connected tick sounds none.
    EXPECT_EQ(speaker.tones.size(), 8u);
    EXPECT_EQ(speaker.tones[0], (fakes::FakeSpeaker::Played{500, 250}));
    EXPECT_EQ(speaker.tones[1], (fakes::FakeSpeaker::Played{1000, 250}));
    // One message covers the whole run even though the line came back once. It names the attempt
    // time read before the ticks.
    EXPECT_THAT(netMessages, ElementsAre("alice|Vellicord: Connection lost!\r\nNext connection "
                                         "attempt at " +
                                         FormatGeneralDateTime(nextAttempt)));
    // KeepConnected is off here, so a lost line never dials.
    EXPECT_EQ(dialer.dials, 0);
}

TEST_F(MonitorCycleTest, OneNextAttemptLinePerWaitThenTheReDialClearsTheFlags) {
    settings.Set("KeepConnected", "1");
    settings.Set("NetSend", "1");
    StartLost();
    // The attempt is set two minutes ahead, so eleven ticks (110 seconds) stay short of it.
    vellicord.State().NextAttemptTime = AddMinutes(clock.Now(), 2);
    const std::string announced =
        "Next connection attempt at " + FormatGeneralDateTime(vellicord.State().NextAttemptTime);
    for (int i = 0; i < 11; ++i)
        Tick();
    EXPECT_THAT(Lines(), ElementsAre(announced));
    EXPECT_EQ(dialer.dials, 0);

    // Ten seconds before the attempt, so Tick's ten-second step lands exactly on it.
    clock.Set(vellicord.State().NextAttemptTime - std::chrono::seconds(10));
    Tick();  // exactly at the attempt time
    EXPECT_EQ(dialer.dials, 1);
    EXPECT_THAT(Lines(), ElementsAre(announced, "Attempting to re-connect to DSL"));
    // Still one message: the first wait's message covers this attempt too.
    EXPECT_EQ(netMessages.size(), 1u);

    // The dial was refused at once: a new wait, a new line and a new message.
    dialer.dialResult = 1;
    vellicord.State().NextAttemptTime = AddMinutes(clock.Now(), 1);
    // Forget empties the lines and messages, so the counts below cover only the new wait.
    Forget();
    Tick();
    Tick();
    EXPECT_EQ(CountLines("Next connection attempt at " +
                         FormatGeneralDateTime(vellicord.State().NextAttemptTime)),
              1);
    // netMessages was emptied by Forget, so this single entry is the new wait's own message.
    EXPECT_EQ(netMessages.size(), 1u);
}

TEST_F(MonitorCycleTest, ALineThatComesBackByItselfKeepsTheFlagsForTheNextLoss) {
    settings.Set("KeepConnected", "1");
    settings.Set("NetSend", "1");
    StartLost();
    vellicord.State().NextAttemptTime = AddMinutes(clock.Now(), 5);
    Tick();
    dialer.state = connection_state::Connected;
    Tick();
    dialer.state = connection_state::NoConnection;
    // The line recovered without a dial, so the earlier message and line still stand for this
    // second loss: one of each overall.
    Tick();
    EXPECT_EQ(netMessages.size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
}

// The outage's desktop notification hears of each tick of a loss, before a
// re-dial, and of the line up from a tick or a Connect event; a line being
// dialled is neither.
TEST_F(MonitorCycleTest, TellsTheOutageNotificationWhetherTheLineIsLostOrUp) {
    std::vector<std::string> told;
    // Records the dial count at each loss report, which shows the report comes before that tick's
    // dial.
    vellicord.Seams().LineLost = [&] {
        told.push_back("lost, dials " + std::to_string(dialer.dials));
    };
    vellicord.Seams().LineUp = [&] { told.push_back("up"); };
    settings.Set("KeepConnected", "1");
    StartConnected();
    Tick();
    dialer.state = connection_state::NoConnection;
    Tick();
    dialer.state = connection_state::Authenticating;
    // Authenticating counts as neither lost nor up, so this tick reports nothing; the Connect
    // event then reports the line up.
    Tick();
    dialer.RaiseConnect();
    EXPECT_THAT(told, ElementsAre("up", "lost, dials 0", "up"));
    // The single dial came from the NoConnection tick.
    EXPECT_EQ(dialer.dials, 1);
}

TEST_F(MonitorCycleTest, WithKeepConnectedOffTheLineIsNeverReDialled) {
    StartLost();
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(dialer.dials, 0);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(MonitorCycleTest, ALiveLineRunsBothPeriodicTasksOnTheFirstTickThenWhenDue) {
    settings.Set("CheckHost", "1");
    settings.Set("UpdateDtDNS", "1");
    settings.Set("HostCheckTime", "2");
    settings.Set("DtDNSCheckTime", "3");
    StartConnected();
    Tick();
    // On the first tick both tasks run after DisplayStatus, and each due time is then set from now
    // by its interval in minutes.
    EXPECT_THAT(calls, ElementsAre("DisplayStatus", "ResolveHost", "UpdateDynamicDNS"));
    EXPECT_EQ(vellicord.State().HostCheckDue, AddMinutes(clock.Now(), 2));
    EXPECT_EQ(vellicord.State().DnsUpdateDue, AddMinutes(clock.Now(), 3));
    // A task runs only once its due time has passed, not when the clock equals it. The host check
    // due at two minutes runs on the thirteenth tick, 130 seconds. The DNS update due at 180
    // seconds is only reached on the eighteenth tick.
    for (int i = 0; i < 18; ++i)  // three minutes
        Tick();
    EXPECT_EQ(CountCalls("ResolveHost"), 2);
    EXPECT_EQ(CountCalls("UpdateDynamicDNS"), 1);
    // DisplayStatus runs on every one of the 19 ticks.
    EXPECT_EQ(CountCalls("DisplayStatus"), 19);
}

TEST_F(MonitorCycleTest, HostCheckTimeZeroChecksOnEveryTick) {
    settings.Set("CheckHost", "1");
    settings.Set("HostCheckTime", "0");
    StartConnected();
    for (int i = 0; i < 4; ++i)
        Tick();
    // With an interval of zero, the due time equals the check's own time, so every later tick is
    // past it.
    EXPECT_EQ(CountCalls("ResolveHost"), 4);
}

TEST_F(MonitorCycleTest, TheHostCheckTimeAdvancesEvenWithTheCheckOff) {
    StartConnected();
    Tick();
    EXPECT_EQ(CountCalls("ResolveHost"), 0);
    // With CheckHost off, the host due time still moves on by five minutes, the interval used when
    // HostCheckTime is unset. The DNS due time stays at start-up, one tick back.
    EXPECT_EQ(vellicord.State().HostCheckDue, AddMinutes(clock.Now(), 5));
    EXPECT_EQ(vellicord.State().DnsUpdateDue, clock.Now() - std::chrono::seconds(10));
}

TEST_F(MonitorCycleTest, ADayChangeWhilePausedIsHandledOnTheFirstTickAfterResuming) {
    // One minute before midnight, so the resume falls on the next day.
    clock.Set(MakeLocalTime(2026, 12, 5, 23, 59, 0));
    StartConnected();
    vellicord.Paused_Click();
    // Pausing stops the timer, so no tick can see the day change while paused.
    ASSERT_FALSE(timer.Enabled());
    clock.Set(MakeLocalTime(2026, 12, 6, 0, 30, 0));
    vellicord.Paused_Click();
    Tick();
    Tick();
    EXPECT_EQ(CountCalls("LogMaintenance"), 1);
    // The first tick after resuming runs maintenance before anything else. It runs only once,
    // because the seam moves LogDay to the new day.
    EXPECT_EQ(calls.front(), "LogMaintenance");
}

TEST_F(MonitorCycleTest, AConnectMakesTheDnsUpdateDueOnTheNextTick) {
    settings.Set("UpdateDtDNS", "1");
    StartConnected();
    Tick();
    calls.clear();
    Tick();
    EXPECT_EQ(CountCalls("UpdateDynamicDNS"), 0);
    // A Connect event makes the DNS update due, so the very next tick runs it.
    dialer.RaiseConnect();
    Tick();
    EXPECT_EQ(CountCalls("UpdateDynamicDNS"), 1);
}

}  // namespace
}  // namespace vellicord::testing

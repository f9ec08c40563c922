/*
 * Checks the Vellicord connection cycle against a fake dialer. It covers how ConnectRasEntry
 * dials, pauses, counts attempts, schedules the next attempt or requests a restart. It also covers
 * how the connect, error, connect-failed, disconnect and status events change the log,
 * MonitorState, the timer and the window's pause. Each test sets settings and dialer fields,
 * drives one call or event, then reads back log lines and recorded seam calls.
 */
#include <gmock/gmock.h>

#include "eventlog/date_time.hpp"
#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConnectionControllerTest : public MonitorFixture {
  protected:
    // Whole minutes from the fake clock's now to NextAttemptTime; duration_cast truncates, so a
    // gap of 2 min 59 s reads as 2.
    long long MinutesUntilNextAttempt() {
        return std::chrono::duration_cast<std::chrono::minutes>(vellicord.State().NextAttemptTime -
                                                                clock.Now())
            .count();
    }
};

// The cases fit (CurrentRebootCount + 1) × (attempts after this dial + 1), because the counter is
// raised before the delay is set. For example, count "2" with one earlier attempt gives 3 × 3 = 9
// minutes.
TEST_F(ConnectionControllerTest, ARefusedDialWaitsRestartsPlusOneTimesAttemptsPlusOneMinutes) {
    struct Case {
        const char* currentRebootCount;
        std::int16_t attemptsBefore;
        long long minutes;
    };
    // A non-zero dial result, which every case here treats as a refused dial.
    dialer.dialResult = 1;
    for (const Case c :
         {Case{"0", 0, 2}, Case{"0", 1, 3}, Case{"0", 2, 4}, Case{"1", 0, 4}, Case{"2", 1, 9}}) {
        // Each case sets its own counts, then clears the pause flag and recorded lines, so it sees
        // only what its own call does.
        settings.Set("CurrentRebootCount", c.currentRebootCount);
        vellicord.State().ConnectAttempts = c.attemptsBefore;
        view.paused = false;
        Forget();
        vellicord.ConnectRasEntry();
        SCOPED_TRACE(::testing::Message() << c.currentRebootCount << " " << c.attemptsBefore);
        EXPECT_EQ(MinutesUntilNextAttempt(), c.minutes);
        EXPECT_EQ(vellicord.State().ConnectAttempts, c.attemptsBefore + 1);
        EXPECT_THAT(Lines(), ElementsAre("Unable to connect to DSL"));
        EXPECT_TRUE(timer.Enabled());
        EXPECT_FALSE(view.paused);
    }
}

// With the default dial result the dial is accepted and in progress: the timer stops and the
// window pauses, with no log line, until a dialer event comes.
TEST_F(ConnectionControllerTest, ADialInProgressStopsTheCycleUntilAnEventArrives) {
    timer.SetEnabled(true);
    vellicord.ConnectRasEntry();
    EXPECT_EQ(dialer.dials, 1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(view.paused);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(ConnectionControllerTest, NoDialUnlessTheDialerReportsNoConnection) {
    // Keeps the restart branch out, since the loop makes four attempts and the fourth would
    // request a restart; every state but NoConnection, 0 included, counts an attempt and stops the
    // cycle without dialling.
    settings.Set("RebootOn", "0");
    for (int state : {connection_state::Disconnected, connection_state::Connected,
                      connection_state::Authenticating, 0}) {
        dialer.state = state;
        timer.SetEnabled(true);
        const std::int16_t before = vellicord.State().ConnectAttempts;
        vellicord.ConnectRasEntry();
        EXPECT_EQ(dialer.dials, 0) << state;
        EXPECT_EQ(vellicord.State().ConnectAttempts, before + 1) << state;
        EXPECT_FALSE(timer.Enabled()) << state;
        EXPECT_TRUE(view.paused) << state;
    }
}

TEST_F(ConnectionControllerTest, ALineStuckAtDisconnectedPausesAgainOnEachReDial) {
    settings.Set("KeepConnected", "1");
    // KeepConnected makes a tick re-dial, but a line stuck at Disconnected gets no dial; after the
    // click, the second tick counts a second attempt and pauses once more.
    StartLost(connection_state::Disconnected);
    Tick();
    EXPECT_FALSE(timer.Enabled());
    vellicord.Paused_Click();
    Tick();
    EXPECT_EQ(vellicord.State().ConnectAttempts, 2);
    EXPECT_EQ(dialer.dials, 0);
    EXPECT_TRUE(view.paused);
}

TEST_F(ConnectionControllerTest, TheFourthAttemptInARowRequestsARestartInsteadOfDialling) {
    // Connect failed leaves the counter alone, so three dials bring it to 3. With the fixture's
    // default settings, the fourth call dials nothing, raises CurrentRebootCount to 1 and unloads
    // the form.
    for (int i = 0; i < 3; ++i) {
        vellicord.ConnectRasEntry();
        dialer.RaiseConnectFailed();
    }
    EXPECT_EQ(dialer.dials, 3);
    EXPECT_TRUE(systemRestart.requests.empty());
    Forget();
    vellicord.ConnectRasEntry();
    EXPECT_EQ(dialer.dials, 3);
    ASSERT_EQ(systemRestart.requests.size(), 1u);
    EXPECT_EQ(settings.GetSetting(section::Settings, "CurrentRebootCount"), "1");
    EXPECT_TRUE(vellicord.Unloaded());
    EXPECT_EQ(Lines().front(), "Rebooting PC");
}

TEST_F(ConnectionControllerTest, WithRebootOnZeroTheDelayKeepsGrowingWithoutRestarts) {
    // RebootOn 0 turns off the restart, and with no restarts the delay is attempts + 1: 2 up to 7
    // minutes for attempts 1 to 6.
    settings.Set("RebootOn", "0");
    dialer.dialResult = 1;
    for (long long minutes = 2; minutes <= 7; ++minutes) {
        vellicord.ConnectRasEntry();
        EXPECT_EQ(MinutesUntilNextAttempt(), minutes);
    }
    EXPECT_TRUE(systemRestart.requests.empty());
    EXPECT_EQ(dialer.dials, 6);
}

TEST_F(ConnectionControllerTest, ConnectRecordsTheLinkAndRunsTheFollowUps) {
    for (const char* key : {"UpdateDtDNS", "LaunchApps", "RestartP2P", "SendEmail"})
        settings.Set(key, "1");
    settings.Set("CurrentRebootCount", "2");
    // Counter, times and pause are set away from their connect values, so each reset checked below
    // is visible.
    MonitorState& state = vellicord.State();
    state.ConnectAttempts = 2;
    state.NextAttemptTime = state.DnsUpdateDue = AddMinutes(clock.Now(), 30);
    view.paused = true;
    dialer.RaiseConnect("10.0.0.9");
    EXPECT_THAT(Lines(), ElementsAre("ADSL connection connected 10.0.0.9"));
    EXPECT_THAT(calls, ElementsAre("DisplayStatus", "LaunchPrograms", "LaunchP2P", "VersionCheck",
                                   "sendemail"));
    EXPECT_EQ(state.ConnectAttempts, 0);
    EXPECT_EQ(state.NextAttemptTime, clock.Now());
    EXPECT_EQ(state.DnsUpdateDue, clock.Now());
    EXPECT_EQ(settings.GetSetting(section::Settings, "CurrentRebootCount"), "0");
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(view.paused);
}

// With UpdateDtDNS off, the DNS due time stays where it was.
TEST_F(ConnectionControllerTest, ConnectWithTheFollowUpsOffOnlyRefreshesAndChecksTheVersion) {
    const LocalTime dnsDue = AddMinutes(clock.Now(), 30);
    vellicord.State().DnsUpdateDue = dnsDue;
    dialer.RaiseConnect();
    EXPECT_THAT(calls, ElementsAre("DisplayStatus", "VersionCheck"));
    EXPECT_EQ(vellicord.State().DnsUpdateDue, dnsDue);
}

// Two attempts, then an error that does not count one, so the delay is (0 + 1) × (2 + 1) = 3
// minutes.
TEST_F(ConnectionControllerTest, ErrorSchedulesTheNextAttemptWithTheCurrentCount) {
    vellicord.ConnectRasEntry();
    vellicord.ConnectRasEntry();
    dialer.RaiseError(691, "Access denied");
    EXPECT_THAT(Lines(), ElementsAre("Ras Error: 691 Access denied"));
    EXPECT_EQ(MinutesUntilNextAttempt(), 3);
    EXPECT_EQ(vellicord.State().ConnectAttempts, 2);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(view.paused);
}

// Unlike an error, connect failed neither reschedules nor unpauses.
TEST_F(ConnectionControllerTest, ConnectFailedOnlyRestartsTheTimer) {
    vellicord.ConnectRasEntry();
    const LocalTime next = vellicord.State().NextAttemptTime;
    dialer.RaiseConnectFailed();
    EXPECT_THAT(Lines(), ElementsAre("Unable to connect to DSL"));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(view.paused);
    EXPECT_EQ(vellicord.State().NextAttemptTime, next);
    EXPECT_EQ(vellicord.State().ConnectAttempts, 1);
}

TEST_F(ConnectionControllerTest, DisconnectOnlyLogs) {
    StartConnected();
    timer.SetEnabled(true);
    dialer.RaiseDisconnect();
    EXPECT_THAT(Lines(), ElementsAre("ADSL connection disconnected"));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_THAT(calls, IsEmpty());
}

// The event is handled after the dialer moved on (events are queued): the
// line comes from the state the event carries, not from what the dialer
// reads by then.
TEST_F(ConnectionControllerTest, StatusLogsOnlyAuthenticationStartedAndDoneFromTheCarriedState) {
    struct Case {
        int state;
        std::vector<std::string> lines;
    };
    for (const Case& c :
         {Case{connection_state::Authenticating, {"Verifying username and password..."}},
          Case{connection_state::Authenticated, {"Successfully authenticated."}}, Case{0, {}},
          Case{6, {}}, Case{connection_state::Connected, {}},
          Case{connection_state::NoConnection, {}}}) {
        // Each carried state is read against three dialer states (its own, Connected and
        // NoConnection), and the lines must be the same for all three.
        for (int current : {c.state, connection_state::Connected, connection_state::NoConnection}) {
            Forget();
            dialer.state = current;
            vellicord.Status(c.state);
            EXPECT_EQ(Lines(), c.lines) << c.state << " read as " << current;
        }
    }
}

}  // namespace
}  // namespace vellicord::testing

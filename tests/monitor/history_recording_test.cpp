/*
 * Checks the connection history the monitor writes to a journal: what line changes, dials, pauses
 * and stops record, when heartbeats are written, how old records are pruned, and what happens when
 * the journal fails. The fixture attaches an in-memory journal, an instant clock driven by the
 * fixture's clock, the settings and a failure callback to the History seam before any test runs.
 * Every record therefore lands in journal.records and every reported problem in failures. Tests
 * drive the monitor through the shared fixture and compare journal.Events() with the expected
 * sequence.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_instant_clock.hpp"
#include "fakes/memory_connection_journal.hpp"
#include "monitor/monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;

class HistoryRecording : public MonitorFixture {
  protected:
    // Attaching in the constructor, before Form_Load, lets the "started" record be captured too.
    HistoryRecording() {
        vellicord.Seams().History.Attach(
            journal, instants, settings,
            [this](const std::string& problem) { failures.push_back(problem); });
    }

    fakes::MemoryConnectionJournal journal;
    // Built on the fixture's clock, so AdvanceMinutes and Tick move the journal's time as well.
    fakes::FakeInstantClock instants{clock};
    std::vector<std::string> failures;
};

TEST_F(HistoryRecording, ADropAndAReDialAreRecordedAsTheyHappen) {
    settings.Set("Autodial", "1");
    settings.Set("KeepConnected", "1");
    vellicord.Form_Load();
    dialer.RaiseConnect("10.0.0.2");
    Tick();
    // The Disconnect is raised between ticks, and the next tick records "lost" followed by "dial
    // DSL".
    dialer.RaiseDisconnect();
    Tick();  // re-dials at once
    dialer.RaiseError(691, "Authentication failed");
    // The tick three minutes later is the one that produces the second "dial DSL" after the error
    // record.
    clock.AdvanceMinutes(3);
    Tick();
    dialer.RaiseConnect("10.0.0.3");
    dialer.state = connection_state::NoConnection;  // lost without an event
    Tick();
    EXPECT_THAT(
        journal.Events(),
        ElementsAre("started Vellicord v1.0", "lost", "dial DSL", "up 10.0.0.2", "dialed connected",
                    "lost", "dial DSL", "dialed error 691 Authentication failed", "dial DSL",
                    "up 10.0.0.3", "dialed connected", "lost", "dial DSL"));
    EXPECT_EQ(journal.records[3].time.epochSeconds, journal.records[1].time.epochSeconds);
}

TEST_F(HistoryRecording, PausesOfTheUserAndTheConfigurationAreRecordedOnce) {
    StartConnected();
    // The two clicks pause and resume; the dialog opening and closing then give a second pause and
    // resume. Each is recorded once.
    vellicord.Paused_Click();
    vellicord.Paused_Click();
    vellicord.Configure_Click();
    vellicord.Initialize(false);  // the dialog closed
    EXPECT_THAT(journal.Events(),
                ElementsAre("started Vellicord v1.0", "up 10.0.0.2", "paused user", "resumed",
                            "paused configuration", "resumed"));
}

TEST_F(HistoryRecording, HeartbeatsComeFromTheTicksAtMostTenMinutesApart) {
    StartConnected();
    const std::size_t before = journal.records.size();
    // 150 ticks of 10 seconds make 25 minutes, which hold exactly two heartbeats 600 seconds
    // apart.
    for (int tick = 0; tick < 6 * 25; ++tick)
        Tick();
    std::vector<std::int64_t> beats;
    for (std::size_t i = before; i < journal.records.size(); ++i) {
        EXPECT_EQ(journal.records[i].event, JournalEvent::Heartbeat);
        beats.push_back(journal.records[i].time.epochSeconds);
    }
    ASSERT_EQ(beats.size(), 2u);
    // The first heartbeat is timed from the last record written before the loop, not from
    // start-up.
    EXPECT_EQ(beats[0] - journal.records[before - 1].time.epochSeconds, 600);
    EXPECT_EQ(beats[1] - beats[0], 600);
    // A clock set back gets its heartbeat at once, so the step shows.
    clock.AdvanceMinutes(-30);
    Tick();
    EXPECT_EQ(journal.records.back().event, JournalEvent::Heartbeat);
    // Exactly one more record: the backward step produces a single heartbeat and nothing else.
    EXPECT_EQ(journal.records.size(), before + 3);
}

struct StopCase {
    const char* name;
    // A plain function pointer is enough because none of the lambdas capture anything.
    void (*stop)(HistoryRecording&);
    const char* record;
};

class HistoryStops : public HistoryRecording, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HistoryStops, TheStopRecordSaysHowTheProgramEnded) {
    StartConnected();
    // Each case stops a monitor started on a live line, and the last journal entry must name the
    // cause.
    GetParam().stop(*this);
    ASSERT_TRUE(vellicord.Unloaded());
    EXPECT_EQ(journal.Events().back(), GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, HistoryStops,
    ::testing::Values(
        StopCase{"Shutdown",
                 [](HistoryRecording& f) {
                     f.messageBox.answer = MessageBoxAnswer::Yes;
                     f.vellicord.Shutdown_Click();
                 },
                 "stopped shutdown"},
        StopCase{"Signal",
                 [](HistoryRecording& f) { f.vellicord.Unload(UnloadMode::AppTaskManager); },
                 "stopped signal"},
        StopCase{"FatalError", [](HistoryRecording& f) { f.log.FatalError("Timer:6 Overflow"); },
                 "stopped fatal-error"},
        StopCase{"Restart", [](HistoryRecording& f) { f.vellicord.Reboot(); }, "stopped restart"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryRecording, AFailingJournalNeverStopsTheMonitorAndIsReportedOnce) {
    // Every journal write fails from start-up on.
    journal.failing = true;
    StartConnected();
    dialer.RaiseDisconnect();
    for (int tick = 0; tick < 3; ++tick)
        Tick();
    EXPECT_FALSE(vellicord.Unloaded());
    // Many writes fail across start-up, the loss and three ticks, yet failures holds a single
    // entry.
    EXPECT_EQ(failures.size(), 1u);
    // The event log is unaffected by the journal and logs the disconnect exactly once.
    EXPECT_EQ(CountLines("ADSL connection disconnected"), 1);
    journal.failing = false;
    clock.AdvanceMinutes(10);
    Tick();
    // Once the journal works again, a tick ten minutes later writes records to it.
    EXPECT_FALSE(journal.records.empty());
}

TEST_F(HistoryRecording, OldRecordsArePrunedOnceADayAfterHistoryDays) {
    struct Case {
        const char* setting;
        std::int64_t days;
    };
    // An absent, negative or non-numeric HistoryDays falls back to keeping 400 days; "7" keeps
    // seven.
    for (const Case& c : {Case{nullptr, 400}, Case{"7", 7}, Case{"-3", 400}, Case{"lots", 400}}) {
        journal.keptSince.clear();
        if (c.setting)
            settings.Set("HistoryDays", c.setting);
        // Started and then Resumed prune once. The day added at the end of each pass makes pruning
        // due again on the next pass.
        vellicord.Seams().History.Started("again");
        vellicord.Seams().History.Resumed();
        ASSERT_EQ(journal.keptSince.size(), 1u) << (c.setting ? c.setting : "absent");
        // keptSince[0] is the cutoff in epoch seconds, so its distance from now is days times
        // 86400; for example, 7 × 86400 = 604800.
        EXPECT_EQ(instants.Now().epochSeconds - journal.keptSince[0], c.days * 86400);
        clock.AdvanceMinutes(24 * 60);
    }
}

}  // namespace
}  // namespace vellicord::testing

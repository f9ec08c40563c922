/*
 * Checks the availability figures built from journal text. Each journal is parsed and turned into
 * a timeline up to a chosen now. The timeline is then either cut into local Berlin days or summed
 * over a range. The parameterised cases require that a day's up, down, paused and unknown seconds
 * add up to its exact length, and that outages are counted as expected. They cover midnight,
 * restarts, suspend, pauses, dial attempts, daylight-saving days and clock steps. The single tests
 * cover a torn last line, recovery averages, the state of a program still running, and days
 * without data.
 */
#include "history/availability.hpp"

#include <gtest/gtest.h>

#include "history/journal_fragment.hpp"

namespace vellicord {
namespace {

using testing::JournalText;
using testing::LocalMoment;

// One journal with the minutes and outage count expected for a single local day. The four minute
// totals always sum to that day's length: 1440, or 1380 and 1500 on the daylight-saving days.
struct DayCase {
    const char* name;
    std::vector<std::string> lines;
    const char* day;  // "MM-DD"
    // Minutes.
    std::int64_t up, down, paused, unknown;
    int outages;
};

class DayFigures : public ::testing::TestWithParam<DayCase> {
  protected:
    // Every case reads its lines and splits days in this zone, so the 03-29 and 10-25 cases fall
    // on the daylight-saving changes.
    testing::ZoneOffsets berlin_{"Europe/Berlin"};
};

// KilledWithoutAStopRecord counts up only to the alive line at 09:00 (60) plus 12:00–13:00 (60),
// with the silent gap unknown. SuspendAndResume leaves 10:00–12:00 unknown, giving up 120+55 and
// down 5. PausedCountsApart puts 08:30–10:00 in paused (90), down 30+10 and up 50, the pause
// splitting the outage in two. DialAttemptsAreDownTime keeps down from 08:00 to 08:41 through the
// dial lines.
TEST_P(DayFigures, CountEveryMinuteOfTheDayOnce) {
    const DayCase& c = GetParam();
    const JournalContents journal = ParseJournal(JournalText(c.lines, berlin_));
    // Now lies weeks after every journal, so no case still has a running state stretching up to
    // now.
    const std::int64_t now = LocalMoment("12-31 00:00");
    const Timeline timeline = BuildTimeline(journal.records, now);
    // Noon is well inside the day even on 23- or 25-hour days, so DayOf gives that day's local
    // bounds.
    const LocalDay day = DayOf(LocalMoment(std::string(c.day) + " 12:00"), berlin_);
    // The same first and last day asks for exactly one DayHistory.
    const std::vector<DayHistory> days = SplitIntoDays(timeline, day, day, now, berlin_);
    ASSERT_EQ(days.size(), 1u);
    const Figures& figures = days[0].figures;
    // Figures are in seconds; dividing by 60 compares whole minutes, while the last check compares
    // exact seconds.
    EXPECT_EQ(figures.up / 60, c.up);
    EXPECT_EQ(figures.down / 60, c.down);
    EXPECT_EQ(figures.paused / 60, c.paused);
    EXPECT_EQ(figures.unknown / 60, c.unknown);
    EXPECT_EQ(figures.outages, c.outages);
    // A second lost or counted twice fails here. The 23-hour 03-29 sums to 1320 up plus 60 down,
    // and the 25-hour 10-25 to 1440 plus 60.
    EXPECT_EQ(figures.up + figures.down + figures.paused + figures.unknown, day.end - day.begin);
}

// The first two cases share one journal. On 12-05 up runs 00:00–23:30 (1410) and down 30. On 12-06
// down runs to 01:15 (75), up lasts to the 02:00 stop (45) and 1320 is unknown, so the outage
// counts on both days. StoppedDuringAnOutage gets down 60+30 with 11:00–13:00 unknown and two
// outages. ClockSteppedBackwards overlaps 08:30–09:00 yet gets up 60 and down 60, each minute
// counted once.
INSTANTIATE_TEST_SUITE_P(
    Journals, DayFigures,
    ::testing::Values(
        DayCase{"OutageBeforeMidnight",
                {"12-05 00:00 started Vellicord v1.0", "12-05 00:00 up 10.0.0.2",
                 "12-05 23:30 lost", "12-06 01:15 up 10.0.0.2", "12-06 02:00 stopped shutdown"},
                "12-05",
                1410,
                30,
                0,
                0,
                1},
        DayCase{"OutageAfterMidnight",
                {"12-05 00:00 started Vellicord v1.0", "12-05 00:00 up 10.0.0.2",
                 "12-05 23:30 lost", "12-06 01:15 up 10.0.0.2", "12-06 02:00 stopped shutdown"},
                "12-06",
                45,
                75,
                0,
                1320,
                1},
        DayCase{"StoppedDuringAnOutage",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2",
                 "12-05 10:00 lost", "12-05 11:00 stopped signal", "~12-05 13:00 started x",
                 "12-05 13:00 lost", "12-05 13:30 up 10.0.0.2", "12-05 14:00 stopped shutdown"},
                "12-05",
                150,
                90,
                0,
                1200,
                2},
        DayCase{"KilledWithoutAStopRecord",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2",
                 "12-05 09:00 alive", "~12-05 12:00 started Vellicord v1.0",
                 "12-05 12:00 up 10.0.0.2", "12-05 13:00 stopped shutdown"},
                "12-05",
                120,
                0,
                0,
                1320,
                0},
        DayCase{"KilledAndNotStartedAgain",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 lost", "12-05 09:00 alive"},
                "12-05",
                0,
                60,
                0,
                1380,
                1},
        DayCase{"SuspendAndResume",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2",
                 "12-05 10:00 sleep", "~12-05 12:00 wake", "12-05 12:00 lost",
                 "12-05 12:05 up 10.0.0.2", "12-05 13:00 stopped shutdown"},
                "12-05",
                175,
                5,
                0,
                1260,
                1},
        DayCase{
            "PausedCountsApart",
            {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 lost", "12-05 08:30 paused user",
             "~12-05 10:00 resumed", "12-05 10:10 up 10.0.0.2", "12-05 11:00 stopped shutdown"},
            "12-05",
            50,
            40,
            90,
            1260,
            2},
        DayCase{"DialAttemptsAreDownTime",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 lost", "12-05 08:00 dial DSL",
                 "~12-05 08:30 dialed error 651 The modem reported an error",
                 "12-05 08:40 dial DSL", "~12-05 08:41 up 10.0.0.2", "12-05 08:41 dialed connected",
                 "12-05 09:00 stopped shutdown"},
                "12-05",
                19,
                41,
                0,
                1380,
                1},
        DayCase{"Dst23Hours",
                {"03-29 00:00 started Vellicord v1.0", "03-29 00:00 up 10.0.0.2",
                 "03-29 04:00 lost", "03-29 05:00 up 10.0.0.2", "03-30 00:00 stopped shutdown"},
                "03-29",
                1320,
                60,
                0,
                0,
                1},
        DayCase{"Dst25Hours",
                {"10-25 00:00 started Vellicord v1.0", "10-25 00:00 up 10.0.0.2",
                 "10-25 04:00 lost", "10-25 05:00 up 10.0.0.2", "10-26 00:00 stopped shutdown"},
                "10-25",
                1440,
                60,
                0,
                0,
                1},
        DayCase{"ClockSteppedBackwards",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2",
                 "12-05 09:00 lost", "~12-05 08:30 alive", "12-05 10:00 stopped shutdown"},
                "12-05",
                60,
                60,
                0,
                1320,
                1},
        DayCase{"ClockSteppedForwards",
                {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2",
                 "12-05 09:00 alive", "~12-05 11:00 alive", "12-05 12:00 stopped shutdown"},
                "12-05",
                120,
                0,
                0,
                1320,
                0},
        DayCase{"EmptyJournal", {}, "12-05", 0, 0, 0, 1440, 0}),
    [](const ::testing::TestParamInfo<DayCase>& info) { return info.param.name; });

TEST(Availability, ATornLastLineEndsTheKnownTimeAtTheLineBefore) {
    testing::ZoneOffsets berlin("Europe/Berlin");
    std::string text = JournalText(
        {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2", "12-05 10:00 alive"},
        berlin);
    // No newline ends this partial timestamp, so ParseJournal reports a torn tail and keeps only
    // the complete lines.
    text += "2026-12-05T10:0";
    const JournalContents journal = ParseJournal(text);
    ASSERT_TRUE(journal.tornTail);
    const Figures figures = Summarize(BuildTimeline(journal.records, LocalMoment("12-06 00:00")),
                                      LocalMoment("12-05 00:00"), LocalMoment("12-06 00:00"));
    // Up runs from 08:00 to the alive line at 10:00 (120 minutes); with no down time Availability
    // is exactly 1.0.
    EXPECT_EQ(figures.up, 120 * 60);
    EXPECT_EQ(figures.Availability(), 1.0);
}

TEST(Availability, ARangeCountsEachOutageOnceAndRecoveriesOnly) {
    testing::ZoneOffsets berlin("Europe/Berlin");
    const JournalContents journal = ParseJournal(
        JournalText({"12-05 00:00 started Vellicord v1.0", "12-05 00:00 up 10.0.0.2",
                     "12-05 23:30 lost", "12-06 01:15 up 10.0.0.2", "12-06 06:00 lost",
                     "12-06 06:10 up 10.0.0.2", "12-06 07:00 lost", "12-06 07:20 stopped shutdown"},
                    berlin));
    const Timeline timeline = BuildTimeline(journal.records, LocalMoment("12-07 00:00"));
    const Figures figures =
        Summarize(timeline, LocalMoment("12-05 00:00"), LocalMoment("12-07 00:00"));
    // The first loss spans midnight yet counts once. Its 105 minutes (23:30–01:15) are the
    // longest, ahead of 10 and 20.
    EXPECT_EQ(figures.outages, 3);
    EXPECT_EQ(figures.longestOutage, 105 * 60);
    EXPECT_EQ(figures.down, (105 + 10 + 20) * 60);
    // The last outage ended with the program, not with the line: no recovery.
    EXPECT_EQ(figures.MeanTimeToRecover(), (105 + 10) * 60 / 2);
    // Availability is optional, left empty for a day with no spans as the last test shows. Here it
    // is up/(up+down), with unknown time excluded.
    ASSERT_TRUE(figures.Availability());
    EXPECT_DOUBLE_EQ(*figures.Availability(),
                     static_cast<double>(figures.up) / (figures.up + figures.down));
    ASSERT_EQ(timeline.outages.size(), 3u);
    // The outage keeps wall-clock bounds across midnight and is marked recovered because an up
    // line ended it.
    EXPECT_EQ(timeline.outages[0].begin, LocalMoment("12-05 23:30"));
    EXPECT_EQ(timeline.outages[0].end, LocalMoment("12-06 01:15"));
    EXPECT_TRUE(timeline.outages[0].recovered);
}

TEST(Availability, TheRunningProgramsStateLastsUntilNow) {
    testing::ZoneOffsets berlin("Europe/Berlin");
    const JournalContents journal = ParseJournal(JournalText(
        {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2", "12-05 08:20 lost"},
        berlin));
    // With now at 08:30 the open loss since 08:20 counts as 10 minutes down up to now. Midnight to
    // the 08:00 start is 8 hours unknown.
    const Figures figures = Summarize(BuildTimeline(journal.records, LocalMoment("12-05 08:30")),
                                      LocalMoment("12-05 00:00"), LocalMoment("12-05 08:30"));
    EXPECT_EQ(figures.up, 20 * 60);
    EXPECT_EQ(figures.down, 10 * 60);
    EXPECT_EQ(figures.unknown, 8 * 3600);
}

TEST(Availability, DaysBeforeTheJournalAndAfterNowHoldNoKnownTime) {
    testing::ZoneOffsets berlin("Europe/Berlin");
    const JournalContents journal = ParseJournal(
        JournalText({"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2"}, berlin));
    const std::int64_t now = LocalMoment("12-05 08:10");
    const LocalDay today = DayOf(now, berlin);
    // Yesterday, today and tomorrow around now at 08:10. Yesterday lies wholly before the journal
    // (24 hours unknown). Today has 10 minutes up and 8 hours unknown, with time after now in no
    // figure. Tomorrow has no spans and so no availability.
    const std::vector<DayHistory> days =
        SplitIntoDays(BuildTimeline(journal.records, now), DayAfter(today, -1, berlin),
                      DayAfter(today, 1, berlin), now, berlin);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].figures.unknown, 24 * 3600);
    EXPECT_EQ(days[1].figures.up, 600);
    EXPECT_EQ(days[1].figures.unknown, 8 * 3600);
    EXPECT_TRUE(days[2].spans.empty());
    EXPECT_FALSE(days[2].figures.Availability());
}

}  // namespace
}  // namespace vellicord

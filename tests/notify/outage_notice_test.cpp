/*
 * Tests OutageNotice, which turns the monitor's LineUp and LineLost calls into desktop
 * notifications. It shows one notification per outage of a line that had been up, updates it when
 * the next attempt moves, and replaces it with the outage's length once the line returns. Each
 * step sets the clock and MonitorState.NextAttemptTime before the call, because the notice reads
 * both at that moment. Expected calls are built with Shown, Moved and Restored, and FormatLength
 * is checked on its own.
 */
#include "notify/outage_notice.hpp"

#include <gtest/gtest.h>

#include "eventlog/date_time.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_desktop_notifier.hpp"

namespace vellicord {
namespace {

using Call = fakes::RecordingDesktopNotifier::Call;
using Picture = DesktopNotice::Picture;

// Every step's minute is an offset from this moment, so At(5) is 20:46:18.
const LocalTime kStart = MakeLocalTime(2026, 12, 5, 20, 41, 18);

LocalTime At(int minute) {
    return kStart + std::chrono::minutes(minute);
}

// What the monitor tells the notice: the line up, or a tick of a lost line
// with the next attempt as the connection controller left it.
struct Step {
    bool up;
    int minute;
    // Left at 0, the next attempt is kStart, which is already past for any lost tick after minute
    // 0.
    int nextAttemptMinute = 0;
};
Step Up(int minute) {
    return {true, minute};
}
Step Lost(int minute, int nextAttemptMinute = 0) {
    return {false, minute, nextAttemptMinute};
}

Call Shown(const std::string& body) {
    // The body is empty when no later attempt is due; otherwise it is NextAt of that attempt.
    return {"show", {"Vellicord: Connection lost!", body, Picture::LineDown}};
}
Call Moved(int nextAttemptMinute) {
    return {"update",
            {"Vellicord: Connection lost!",
             "Next connection attempt at " + FormatGeneralDateTime(At(nextAttemptMinute)),
             Picture::LineDown}};
}
Call Restored(const std::string& length) {
    return {"update",
            {"Connection restored", "The line was down for " + length + ".", Picture::LineUp}};
}
std::string NextAt(int minute) {
    return "Next connection attempt at " + FormatGeneralDateTime(At(minute));
}

class OutageNoticeTest : public ::testing::Test {
  protected:
    // Clock and next-attempt time are set before each call, so the notice sees them as of that
    // step.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            clock.Set(At(step.minute));
            state.NextAttemptTime = At(step.nextAttemptMinute);
            if (step.up)
                notice.LineUp();
            else
                notice.LineLost();
        }
    }

    fakes::MemorySettings settings;
    fakes::FakeClock clock{kStart};
    MonitorState state;
    fakes::RecordingDesktopNotifier notifier;
    OutageNotice notice{settings, clock, state, notifier};
};

TEST_F(OutageNoticeTest, OneNotificationPerOutageOfALineThatWasUp) {
    struct Case {
        const char* name;
        const char* lossNotification;  // nullptr: absent
        const char* keepConnected;
        std::vector<Step> steps;
        std::vector<Call> expected;
    };
    // With KeepConnected "0", no attempt is named even when one lies ahead. An attempt due at the
    // tick's own minute is not named either. In the re-dial case, Lost(3,3) and Lost(7,7) change
    // nothing, while Lost(4,7) and Lost(8,12) each move the shown notice. In the restore case,
    // Up(4) after the first loss at minute 1 reports "3 min 0 s", Up(5) says nothing, and a loss
    // and return both at minute 6 report "0 s".
    const Case cases[] = {
        {"never up since start", nullptr, "1", {Lost(0, 2), Lost(1, 2), Lost(2, 4)}, {}},
        {"on by default, nothing due without re-dial",
         nullptr,
         "0",
         {Up(0), Lost(1, 5), Lost(2, 5), Lost(9, 5)},
         {Shown("")}},
        {"an attempt due later is named",
         "1",
         "1",
         {Up(0), Lost(1, 5), Lost(2, 5)},
         {Shown(NextAt(5))}},
        {"an attempt due now is not", "1", "1", {Up(0), Lost(1, 1)}, {Shown("")}},
        {"a failed re-dial moves it in place",
         "1",
         "1",
         {Up(0), Lost(1, 3), Lost(3, 3), Lost(4, 7), Lost(5, 7), Lost(7, 7), Lost(8, 12)},
         {Shown(NextAt(3)), Moved(7), Moved(12)}},
        {"restored replaces it, a new outage gets a new one",
         "1",
         "0",
         {Up(0), Lost(1), Lost(2), Up(4), Up(5), Lost(6), Up(6)},
         {Shown(""), Restored("3 min 0 s"), Shown(""), Restored("0 s")}},
        {"up again without a notification says nothing", "1", "0", {Up(0), Up(1), Up(2)}, {}},
        {"switched off", "0", "1", {Up(0), Lost(1, 5), Lost(5, 9), Up(6)}, {}},
        {"only 1 switches it on", "2", "1", {Up(0), Lost(1, 5), Up(6)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::MemorySettings caseSettings;
        if (c.lossNotification)
            caseSettings.Set("LossNotification", c.lossNotification);
        caseSettings.Set("KeepConnected", c.keepConnected);
        fakes::RecordingDesktopNotifier caseNotifier;
        // A fresh notice and notifier per case keep earlier outages out of the recorded calls. The
        // clock and state are shared but overwritten at every step.
        OutageNotice caseNotice{caseSettings, clock, state, caseNotifier};
        for (const Step& step : c.steps) {
            clock.Set(At(step.minute));
            state.NextAttemptTime = At(step.nextAttemptMinute);
            step.up ? caseNotice.LineUp() : caseNotice.LineLost();
        }
        EXPECT_EQ(caseNotifier.calls, c.expected);
    }
}

// The outage counts from the first tick that found the line lost, also
// when the notification was switched on only later in it.
TEST_F(OutageNoticeTest, TheOutageLastsFromTheFirstLostTick) {
    settings.Set("LossNotification", "0");
    // The loss at minute 1 is seen while notifications are off. Once they are on, minute 30 shows
    // the notice, and Up(95) reports 94 minutes, counted from minute 1 rather than from minute 30.
    Run({Up(0), Lost(1)});
    settings.Set("LossNotification", "1");
    Run({Lost(30), Up(95)});
    EXPECT_EQ(notifier.calls, (std::vector<Call>{Shown(""), Restored("1 h 34 min")}));
}

TEST(OutageLengthTest, ReadsAsHoursMinutesAndSeconds) {
    struct Case {
        long long seconds;
        const char* text;
    };
    for (const Case c :
         {Case{0, "0 s"}, Case{59, "59 s"}, Case{60, "1 min 0 s"}, Case{3599, "59 min 59 s"},
          Case{3600, "1 h 0 min"}, Case{90061, "25 h 1 min"}, Case{-5, "0 s"}}) {
        EXPECT_EQ(OutageNotice::FormatLength(std::chrono::seconds(c.seconds)), c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace vellicord

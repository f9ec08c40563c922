/*
 * Tests EventLog against in-memory settings, files and clock. Each line is stamped from one clock
 * reading, and that stamp decides the day file. The same line goes to the window, which keeps the
 * last 14, to the echo, and to disk when LogToDisk allows. FatalError writes even with LogToDisk
 * off and always asks to unload. An error inside Log itself becomes a fatal line.
 */
#include "eventlog/event_log.hpp"

#include <gtest/gtest.h>

#include "eventlog/error_trap.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"

namespace vellicord {
namespace {

class EventLogTest : public ::testing::Test {
  protected:
    EventLogTest() {
        // Each test can check how often the log asked the program to unload.
        log.SetUnloadRequest([this] { ++unloads; });
    }

    std::string DayFile(int day) {
        // The name only works for two-digit days, such as the days 10 and 11 used here.
        return files.Files()["/logs/VLK202612" + std::to_string(day) + ".log"];
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    // This moment is stamped as "10/12/26 (20:41:18) ".
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 10, 20, 41, 18)};
    EventLog log{settings, files, clock, "/logs"};
    int unloads = 0;
};

TEST_F(EventLogTest, WritesTheSameStampedLineToWindowAndDayFile) {
    log.Log("Vellicord v1.0 started");
    log.Log("");
    // The file ends each line with CRLF, and the window holds the same text without it; an empty
    // message still carries its stamp and space.
    EXPECT_EQ(DayFile(10),
              "10/12/26 (20:41:18) Vellicord v1.0 started\r\n10/12/26 (20:41:18) \r\n");
    ASSERT_EQ(log.Window().Lines().size(), 2u);
    EXPECT_EQ(log.Window().Lines()[0], "10/12/26 (20:41:18) Vellicord v1.0 started");
    EXPECT_EQ(log.Window().Lines()[1], "10/12/26 (20:41:18) ");
}

TEST_F(EventLogTest, WindowKeepsTheLastFourteenLines) {
    int removals = 0;
    // The observer's first callback takes no argument and is counted here as one per line dropped
    // from the window.
    log.Window().SetObserver({[&] { ++removals; }, nullptr});
    for (int i = 1; i <= 15; ++i)
        log.Log("line " + std::to_string(i));
    ASSERT_EQ(log.Window().Lines().size(), 14u);
    EXPECT_EQ(log.Window().Lines().front(), "10/12/26 (20:41:18) line 2");
    EXPECT_EQ(log.Window().Lines().back(), "10/12/26 (20:41:18) line 15");
    EXPECT_EQ(removals, 1);
}

TEST_F(EventLogTest, LinesAfterMidnightGoToTheNextDaysFile) {
    clock.Set(MakeLocalTime(2026, 12, 10, 23, 59, 59));
    log.Log("before");
    clock.AdvanceSeconds(1);
    log.Log("after");
    EXPECT_EQ(DayFile(10), "10/12/26 (23:59:59) before\r\n");
    EXPECT_EQ(DayFile(11), "11/12/26 (00:00:00) after\r\n");
}

// A clock that moves on a second at every reading, as a real one may
// between two readings.
class TickingClock : public Clock {
  public:
    // Returns the present reading and then moves on a second, so any second read during one call
    // sees a later time.
    LocalTime Now() const override { return now_++; }
    void Set(LocalTime now) { now_ = now; }

  private:
    // Mutable lets the const Now advance the time.
    mutable LocalTime now_;
};

// A line stamped with the last second of a day lands in that day's file,
// also when the clock turns to the next day while the line is written.
TEST(EventLogClockTest, StampAndDayFileComeFromOneReading) {
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    TickingClock clock;
    EventLog log{settings, files, clock, "/logs"};
    std::vector<std::string> echoed;
    log.SetEcho([&](const std::string& line) { echoed.push_back(line); });
    const LocalTime lastSecond = MakeLocalTime(2026, 12, 10, 23, 59, 59);

    // The clock is set again before each call, so each call's first reading is 23:59:59; a second
    // reading inside the call would give 00:00:00 of the next day.
    clock.Set(lastSecond);
    log.Log("last line of the day");
    clock.Set(lastSecond);
    log.FatalError("Timer:13 Type mismatch");

    EXPECT_EQ(files.Files()["/logs/VLK20261210.log"],
              "10/12/26 (23:59:59) last line of the day\r\n"
              "10/12/26 (23:59:59) Timer:13 Type mismatch\r\n");
    // No line reached the next day's file, so the stamp and the file name came from the same
    // reading.
    EXPECT_FALSE(files.Files().count("/logs/VLK20261211.log"));
    EXPECT_EQ(log.Window().Lines().front(), "10/12/26 (23:59:59) last line of the day");
    EXPECT_EQ(echoed.back(), "10/12/26 (23:59:59) Timer:13 Type mismatch");
}

TEST_F(EventLogTest, LogToDiskReadsWordsAndNumbersAtEveryCall) {
    // Three spellings of off each log only to the window, so with "both" the window holds 4 lines.
    for (const char* off : {"0", "False", "false"}) {
        settings.Set("LogToDisk", off);
        log.Log("window only");
    }
    EXPECT_FALSE(files.Files().count("/logs/VLK20261210.log"));
    settings.Set("LogToDisk", "True");
    log.Log("both");
    EXPECT_EQ(DayFile(10), "10/12/26 (20:41:18) both\r\n");
    EXPECT_EQ(log.Window().Lines().size(), 4u);
}

TEST_F(EventLogTest, ANestedLogCallLeavesNoTrace) {
    // The second callback runs as a line is added, and calls Log again from inside Log.
    log.Window().SetObserver({nullptr, [&](const std::string&) { log.Log("nested"); }});
    log.Log("outer");
    EXPECT_EQ(log.Window().Lines().size(), 1u);
    EXPECT_EQ(DayFile(10), "10/12/26 (20:41:18) outer\r\n");
}

TEST_F(EventLogTest, FatalErrorWritesEvenWithLogToDiskOffAndUnloads) {
    settings.Set("LogToDisk", "0");
    log.FatalError("Timer:13 Type mismatch");
    EXPECT_EQ(DayFile(10), "10/12/26 (20:41:18) Timer:13 Type mismatch\r\n");
    // A fatal line is not put in the window.
    EXPECT_TRUE(log.Window().Lines().empty());
    EXPECT_EQ(unloads, 1);
}

TEST_F(EventLogTest, FatalErrorUnloadsEvenWhenTheFileCannotBeWritten) {
    // Even when the write fails, the unload is still requested.
    files.BreakWrites("/logs/VLK20261210.log");
    log.FatalError("Load:5 Invalid procedure call or argument");
    EXPECT_EQ(unloads, 1);
}

TEST_F(EventLogTest, AnErrorInsideLogEndsTheProgramAndSilencesTheUnloadPath) {
    // "maybe" cannot be read as on or off, so Log fails with error 13. That failure is written as
    // the fatal line "Log:13 Type mismatch", "first" never reaches the window, and the unload is
    // requested once.
    settings.Set("LogToDisk", "maybe");
    log.SetUnloadRequest([this] {
        ++unloads;
        log.Log("Vellicord v1.0 stopped");  // the unload path's line is dropped
    });
    log.Log("first");
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(DayFile(10), "10/12/26 (20:41:18) Log:13 Type mismatch\r\n");
    EXPECT_TRUE(log.Window().Lines().empty());
}

// The echo gets what a reader of the day file would want, also when nothing
// goes to disk: logged lines, fatal errors, and the error that ends Log itself.
TEST_F(EventLogTest, EchoesEveryLineWrittenOrNot) {
    std::vector<std::string> echoed;
    log.SetEcho([&](const std::string& line) { echoed.push_back(line); });
    settings.Set("LogToDisk", "0");
    log.Log("off disk");
    settings.Set("LogToDisk", "1");
    log.Log("on disk");
    log.FatalError("Timer:13 Type mismatch");
    settings.Set("LogToDisk", "maybe");
    log.Log("unreadable switch");
    // The echo runs with LogToDisk at 0, and it also gets the line for the error raised inside
    // Log.
    EXPECT_EQ(echoed, (std::vector<std::string>{"10/12/26 (20:41:18) off disk",
                                                "10/12/26 (20:41:18) on disk",
                                                "10/12/26 (20:41:18) Timer:13 Type mismatch",
                                                "10/12/26 (20:41:18) Log:13 Type mismatch"}));
}

// Trap returns true when the action does not throw. Otherwise it passes one line, the prefix
// followed by the error number and its description, to FatalError and returns false;
// std::bad_alloc maps to 7 Out of memory. Recorder derives from nothing, so any type with a
// FatalError member will do.
TEST(Trap, TurnsAnyErrorIntoOneFatalLine) {
    struct Recorder {
        std::vector<std::string> lines;
        void FatalError(const std::string& line) { lines.push_back(line); }
    } recorder;
    EXPECT_TRUE(Trap(recorder, "Initialize:", [] {}));
    EXPECT_FALSE(
        Trap(recorder, "Initialize:", [] { throw RunTimeError(ErrorNumber::TypeMismatch); }));
    EXPECT_FALSE(
        Trap(recorder, "Resolve Host:", [] { throw RunTimeError(ErrorNumber::Overflow); }));
    EXPECT_FALSE(Trap(recorder, "Timer:", [] { throw std::bad_alloc(); }));
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"Initialize:13 Type mismatch", "Resolve Host:6 Overflow",
                                        "Timer:7 Out of memory"}));
}

}  // namespace
}  // namespace vellicord

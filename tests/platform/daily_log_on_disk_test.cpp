// The day's log file and its upkeep in a real folder, through the real file
// system: what the folder holds after each step.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "eventlog/date_time.hpp"
#include "eventlog/event_log.hpp"
#include "eventlog/log_maintainer.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/memory_settings.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DailyLogOnDiskTest : public ::testing::Test {
  protected:
    // "VLK202612dd.log" for day `day` of December 2026.
    static std::string DayFile(int day) {
        return "VLK202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".log";
    }
    void AddDayFiles(int firstDay, int lastDay) {
        for (int day = firstDay; day <= lastDay; ++day)
            std::ofstream(folder / DayFile(day), std::ios::binary) << "an old day\r\n";
    }
    // The day file's text for `messages` logged now.
    std::string Stamped(const std::vector<std::string>& messages) const {
        std::string text;
        for (const auto& message : messages)
            text += FormatLogStamp(clock.Now()) + message + "\r\n";
        return text;
    }
    // Every file of the folder by name, with its content.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            found[entry.path().filename()] = ReadText(entry.path());
        return found;
    }

    testing::TempFolder folder;
    fakes::MemorySettings settings;
    PosixFileSystem files;
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 10, 0, 0, 10)};
    EventLog log{settings, files, clock, folder.Path()};
    LocalTime logDay = MakeLocalTime(2026, 12, 9, 9, 0, 0);
    LogMaintainer maintainer{settings, log, files, clock, logDay};
};

// With LogToDisk on, maintenance's first line creates today's file before
// the folder is listed, so today's file is one of those kept.
TEST_F(DailyLogOnDiskTest, TodaysNewFileIsOneOfThoseKept) {
    AddDayFiles(4, 9);

    maintainer.LogMaintenance();

    const std::string old = "an old day\r\n";
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                           {DayFile(6), old},
                           {DayFile(7), old},
                           {DayFile(8), old},
                           {DayFile(9), old},
                           {DayFile(10), Stamped({"Log maintenance process started.",
                                                  "Removing log file VLK20261204.log",
                                                  "Removing log file VLK20261205.log"})},
                       }));
}

// KeepLogs 0 removes today's file too, last, after its own removal line was
// written to it; the next line creates it again.
TEST_F(DailyLogOnDiskTest, KeepingNoneRemovesTodaysFileLastAndTheNextLineMakesItAgain) {
    settings.Set("KeepLogs", "0");
    AddDayFiles(8, 9);
    std::vector<std::map<std::string, std::string>> beforeEachRemoval;
    log.Window().SetObserver({nullptr, [&](const std::string& line) {
                                  if (line.find("Removing log file ") != std::string::npos)
                                      beforeEachRemoval.push_back(Files());
                              }});

    maintainer.LogMaintenance();

    ASSERT_EQ(beforeEachRemoval.size(), 3u);
    EXPECT_EQ(beforeEachRemoval[0].size(), 3u);
    EXPECT_EQ(beforeEachRemoval[1].count(DayFile(8)), 0u) << "the oldest goes first";
    EXPECT_EQ(beforeEachRemoval[2],
              (std::map<std::string, std::string>{
                  {DayFile(10),
                   Stamped({"Log maintenance process started.", "Removing log file VLK20261208.log",
                            "Removing log file VLK20261209.log",
                            "Removing log file VLK20261210.log"})}}));
    EXPECT_THAT(Files(), IsEmpty());
    EXPECT_EQ(logDay, clock.Now());

    log.Log("Vellicord v1.0 stopped");

    EXPECT_EQ(
        Files(),
        (std::map<std::string, std::string>{{DayFile(10), Stamped({"Vellicord v1.0 stopped"})}}));
}

// A named pipe (read or not), a device or a folder in the day file's place
// is an error in Log, as for any file that cannot be written: the program
// ends, and what stands in the file's place is left as it is.
TEST_F(DailyLogOnDiskTest, ASpecialFileInTheDayFilesPlaceIsAnErrorInLog) {
    const std::string path = folder / DayFile(10);
    struct Case {
        const char* what;
        std::function<void()> replace;
        const char* reason;
        fs::file_type kind;
    };
    const Case cases[] = {
        {"a named pipe with a reader", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "Not a regular file", fs::file_type::fifo},
        {"a device", [&] { fs::create_symlink("/dev/null", path); }, "Not a regular file",
         fs::file_type::character},
        {"a folder", [&] { fs::create_directory(path); }, "Is a directory",
         fs::file_type::directory},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(path);
        test.replace();
        // Read, the pipe would take the line at once; unread, the test
        // itself would wait on it.
        const int reader = fs::is_fifo(path) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EventLog fresh{settings, files, clock, folder.Path()};
        int ended = 0;
        std::vector<std::string> lines;
        fresh.SetUnloadRequest([&] { ++ended; });
        fresh.SetEcho([&](const std::string& line) { lines.push_back(line); });

        fresh.Log("Vellicord v1.0 started");

        EXPECT_EQ(ended, 1);
        EXPECT_EQ(lines, std::vector<std::string>{FormatLogStamp(clock.Now()) +
                                                  "Log:75 Path/File access error: " + path + ": " +
                                                  test.reason});
        EXPECT_EQ(fs::status(path).type(), test.kind);
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the pipe";
            ::close(reader);
        }
    }
}

}  // namespace
}  // namespace vellicord

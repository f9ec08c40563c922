/*
 * Tests LogMaintainer over a folder of daily log files. KeepLogs, 5 when not stored, says how many
 * VLK*.log files remain. The oldest by name are removed first, and each removal is logged. Other
 * files are left in place, a file that cannot be removed is skipped, and a non-numeric KeepLogs
 * ends the program. After a run, the log day the test hands in equals the clock's present time.
 */
#include "eventlog/log_maintainer.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"

namespace vellicord {
namespace {

// A log folder with daily files VLK202612dd.log and the maintainer over it.
// LogToDisk is off so the maintainer's own lines do not add files.
struct LogFolder {
    // With disk logging off, the maintainer's own lines add no file, so counts cover only the
    // prepared files.
    LogFolder() { settings.Set("LogToDisk", "0"); }

    void AddDailyFiles(int lastDay) {
        for (int day = 1; day <= lastDay; ++day) {
            // Days 1 to 9 give VLK20261201.log through VLK20261209.log; no test goes past 6.
            files.Files()["/logs/VLK2026120" + std::to_string(day) + ".log"] = "x";
        }
    }
    std::vector<std::string> Remaining() { return files.ListFiles("/logs"); }
    std::vector<std::string> LoggedMessages() {
        std::vector<std::string> messages;
        for (const auto& line : log.Window().Lines())
            messages.push_back(line.substr(20));
        return messages;
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    // The clock stands on the 10th, while logDay starts on the 9th; each test reads logDay back to
    // see it moved to the present time.
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 10, 0, 0, 10)};
    EventLog log{settings, files, clock, "/logs"};
    LocalTime logDay = MakeLocalTime(2026, 12, 9, 9, 0, 0);
    LogMaintainer maintainer{settings, log, files, clock, logDay};
};

TEST(LogMaintainer, KeepsAsManyAsAskedAndRemovesTheOldestFirst) {
    struct Case {
        const char* keepLogs;  // nullptr: not stored, the default 5 applies
        int files;
        std::vector<std::string> removed;
    };
    // With KeepLogs 0, every daily file goes, for example both of two.
    const Case cases[] = {
        {nullptr, 4, {}},
        {nullptr, 5, {}},
        {nullptr, 6, {"VLK20261201.log"}},
        {"3", 6, {"VLK20261201.log", "VLK20261202.log", "VLK20261203.log"}},
        {"0", 2, {"VLK20261201.log", "VLK20261202.log"}},
    };
    for (const Case& c : cases) {
        LogFolder folder;
        if (c.keepLogs)
            folder.settings.Set("KeepLogs", c.keepLogs);
        folder.AddDailyFiles(c.files);

        folder.maintainer.LogMaintenance();

        std::vector<std::string> expected{"Log maintenance process started."};
        for (const auto& name : c.removed)
            expected.push_back("Removing log file " + name);
        EXPECT_EQ(folder.LoggedMessages(), expected) << c.files << " files";
        // For example, 6 files with the default 5 leave 5, and 6 files with "3" leave 3.
        EXPECT_EQ(folder.Remaining().size(), c.files - c.removed.size());
        EXPECT_EQ(folder.logDay, folder.clock.Now());
    }
}

TEST(LogMaintainer, OrdersByNameWithoutRegardToCaseAndLeavesOtherFilesAlone) {
    LogFolder folder;
    folder.settings.Set("KeepLogs", "1");
    // Ignoring case, vlk20261204.LOG, VLK20261205.log and VLKnotes.log all match and sort in that
    // order; with KeepLogs 1 only VLKnotes.log, last by name, is kept. The .txt and other.log
    // files are not considered.
    for (const char* name :
         {"VLK20261205.log", "vlk20261204.LOG", "VLKnotes.log", "other.log", "VLK20261203.txt"}) {
        folder.files.Files()[std::string("/logs/") + name] = "x";
    }

    folder.maintainer.LogMaintenance();

    EXPECT_EQ(folder.Remaining(),
              (std::vector<std::string>{"VLK20261203.txt", "VLKnotes.log", "other.log"}));
}

TEST(LogMaintainer, AFileThatCannotBeDeletedIsLoggedAndSkipped) {
    LogFolder folder;
    folder.settings.Set("KeepLogs", "1");
    folder.AddDailyFiles(3);
    // With KeepLogs 1, files 01 and 02 are tried and 02 fails, so 02 and 03 remain. The three
    // lines are the start line and one for each file tried.
    folder.files.BreakRemoval("/logs/VLK20261202.log");

    folder.maintainer.LogMaintenance();

    EXPECT_EQ(folder.Remaining(), (std::vector<std::string>{"VLK20261202.log", "VLK20261203.log"}));
    EXPECT_EQ(folder.LoggedMessages().size(), 3u);
    EXPECT_EQ(folder.logDay, folder.clock.Now());
}

TEST(LogMaintainer, ANonNumericKeepLogsEndsTheProgramWithoutDeleting) {
    LogFolder folder;
    int unloads = 0;
    folder.log.SetUnloadRequest([&] { ++unloads; });
    // "many" fails as a Type mismatch, and a fatal line goes to today's file despite LogToDisk
    // off. That leaves 3 files: the two daily files, not deleted, plus VLK20261210.log.
    folder.settings.Set("KeepLogs", "many");
    folder.AddDailyFiles(2);

    folder.maintainer.LogMaintenance();

    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(folder.files.Files()["/logs/VLK20261210.log"],
              "10/12/26 (00:00:10) Log Maintenance:13 Type mismatch\r\n");
    EXPECT_EQ(folder.Remaining().size(), 3u);
}

}  // namespace
}  // namespace vellicord

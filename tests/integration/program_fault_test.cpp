// The real program, offscreen on the simulated line, when its settings file
// or its log folder goes bad, at start and while it runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "integration/program_run.hpp"
#include "platform/needed_tool.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ExitedWith;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramRun;
using testing::ReadFile;

// The contents of every file under `folder`, by path, and the kind of every
// other entry: what must be found again unchanged.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto status = entry.symlink_status();
        if (fs::is_symlink(status))
            snapshot[entry.path()] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            snapshot[entry.path()] = ReadFile(entry.path());
        else
            snapshot[entry.path()] = "kind " + std::to_string(static_cast<int>(status.type()));
    }
    return snapshot;
}

// Tools a test needs as root in a mount namespace of its own.
bool CanMountPrivately() {
    return geteuid() == 0 && access("/usr/bin/unshare", X_OK) == 0 &&
           access("/usr/bin/nsenter", X_OK) == 0;
}

class ProgramFaultTest : public ::testing::Test {
  protected:
    // Stored as the connect handler stores it, so the settings file stays
    // as it is however far that handler has got when a test looks at it.
    ProgramFaultTest() { std::ofstream(Settings(), std::ios::app) << "CurrentRebootCount=0\n"; }

    std::vector<std::string> Environment() const {
        return home.Environment({"QT_QPA_PLATFORM=offscreen"});
    }

    std::string Settings() const { return home / "config/Vellicord/Vellicord.ini"; }
    std::string LogFolder() const { return home / "state/Vellicord"; }

    testing::ProgramHome home;
};

// At start, a settings file the program cannot read ends it through its
// fatal-error path as a failure, with or without a desktop, with a hint on
// where to look, and stays as it is.
TEST_F(ProgramFaultTest, SettingsThatCannotBeReadAtStartEndItAsAFailureAndAreLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> replace;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::string& path) {
             fs::create_directory(path);
             std::ofstream(path + "/inside.txt") << "mine";
         },
         "Is a directory"},
        {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
         "Not a regular file"},
        {"a loop of symbolic links",
         [](const std::string& path) {
             fs::create_symlink(path + ".loop", path);
             fs::create_symlink(path, path + ".loop");
         },
         "Too many levels of symbolic links"},
    };
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--dialer=simulated"}, {"--headless", "--dialer=simulated"}}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(arguments[0] + " " + test.what);
            fs::remove_all(LogFolder());
            fs::remove_all(home / "config/Vellicord");
            fs::create_directories(home / "config/Vellicord");
            test.replace(Settings());
            const auto before = Snapshot(home / "config");

            ProgramRun run(arguments, Environment(), home / "run");

            EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), 1)) << run.Errors();
            EXPECT_THAT(
                run.Errors(),
                HasSubstr("Vellicord stopped while starting up; its log is in " + LogFolder()));
            EXPECT_THAT(home.Log(), HasSubstr(":75 Path/File access error: " + Settings() + ": " +
                                              test.reason + "\r\n"));
            EXPECT_EQ(Snapshot(home / "config"), before);
        }
    }
}

// Running on a live line, its settings file replaced by a folder: the next
// tick's read is a run-time error, written to the log, and the program ends
// as a failure. The folder and the settings moved aside are as they were.
TEST_F(ProgramFaultTest, SettingsReplacedByAFolderWhileRunningEndTheProgramOnTheNextTick) {
    ProgramRun run({"--dialer=simulated"}, Environment(), home / "run");
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 20s)) << run.Errors();
    fs::rename(Settings(), Settings() + ".saved");
    fs::create_directory(Settings());
    std::ofstream(Settings() + "/inside.txt") << "mine";
    const auto before = Snapshot(home / "config");

    EXPECT_TRUE(ExitedWith(run.WaitForExit(25s), 1)) << "a tick comes every 10 s";
    EXPECT_THAT(home.Log(),
                HasSubstr(":75 Path/File access error: " + Settings() + ": Is a directory\r\n"));
    EXPECT_EQ(Snapshot(home / "config"), before);
}

// A log folder the program cannot write at start: the first line is a
// run-time error in Log, whose own line cannot be written either, and the
// program ends at once as a failure. Nothing in the folder's place or in the
// settings changes.
TEST_F(ProgramFaultTest, ALogFolderThatCannotBeWrittenAtStartEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::vector<std::string> launcher;
    };
    const std::vector<Case> cases = {
        {"a file in its place",
         [&] {
             fs::create_directories(home / "state");
             std::ofstream(LogFolder()) << "not a folder";
         },
         {}},
        {"a folder mounted read-only",
         [&] {
             fs::create_directories(LogFolder());
             std::ofstream(LogFolder() + "/VLK20200101.log") << "an old day\r\n";
         },
         {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
          "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
          LogFolder()}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (!test.launcher.empty() && !CanMountPrivately()) {
            if (testing::InCi())
                ADD_FAILURE() << "needs root, unshare and nsenter under CI";
            std::cout << "[ skipped  ] " << test.what << ": needs root, unshare and nsenter\n";
            continue;
        }
        fs::remove_all(LogFolder());
        test.spoil();
        const auto settings = Snapshot(home / "config");
        const auto logs = Snapshot(home / "state");

        ProgramRun run({"--dialer=simulated"}, Environment(), home / "run", "/dev/null",
                       test.launcher);

        EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), 1)) << run.Errors();
        EXPECT_THAT(run.Errors(), HasSubstr("Vellicord stopped while starting up"));
        EXPECT_EQ(Snapshot(home / "config"), settings);
        EXPECT_EQ(Snapshot(home / "state"), logs);
    }
}

// "VLK" + yyyymmdd + ".log" for today, or `days` later.
std::string DayFileName(int days) {
    const std::time_t when = std::time(nullptr) + days * 24 * 60 * 60;
    std::tm local{};
    localtime_r(&when, &local);
    char name[32];
    std::strftime(name, sizeof name, "VLK%Y%m%d.log", &local);
    return name;
}

// Today's log file replaced by a named pipe nobody reads, a device or a
// folder: the first line is a run-time error in Log, and the program ends at
// once as a failure instead of waiting on the pipe. What is in the file's
// place stays as it is.
TEST_F(ProgramFaultTest, ASpecialFileInPlaceOfTodaysLogEndsTheProgramAtStart) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> replace;
    };
    const Case cases[] = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a device", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(LogFolder());
        fs::create_directories(LogFolder());
        // Tomorrow's too, should the run pass midnight.
        for (const int days : {0, 1})
            test.replace(LogFolder() + "/" + DayFileName(days));
        const auto logs = Snapshot(home / "state");

        ProgramRun run({"--dialer=simulated"}, Environment(), home / "run");

        EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), 1)) << run.Errors();
        EXPECT_THAT(run.Errors(), HasSubstr("Vellicord stopped while starting up"));
        // The connection journal beside the logs notes the stop; the logs stay as they were.
        auto after = Snapshot(home / "state");
        const std::string journal = LogFolder() + "/connection.journal";
        EXPECT_THAT(after[journal], HasSubstr(" stopped fatal-error\n"));
        after.erase(journal);
        EXPECT_EQ(after, logs);
    }
}

// The log folder turned read-only under the running program (remounted in
// the program's own mount namespace): asked to stop, it cannot write its
// stop lines and ends regardless, promptly, leaving the log as it was. It
// stopped as asked, so it does not end as a failure.
TEST_F(ProgramFaultTest, ALogFolderTurnedReadOnlyWhileRunningDoesNotKeepItFromStopping) {
    VELLICORD_NEED_TOOL(CanMountPrivately(), "needs root, unshare and nsenter");
    fs::create_directories(LogFolder());
    ProgramRun run({"--dialer=simulated"}, Environment(), home / "run", "/dev/null",
                   {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                    "mount --bind \"$0\" \"$0\" && exec \"$@\"", LogFolder()});
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 20s)) << run.Errors();
    const std::string remount = "/usr/bin/nsenter -t " + std::to_string(run.Pid()) +
                                " -m mount -o remount,bind,ro " + LogFolder();
    ASSERT_EQ(std::system(remount.c_str()), 0);
    const auto settings = Snapshot(home / "config");
    const auto logs = Snapshot(home / "state");

    run.Signal(SIGTERM);

    EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), 0)) << run.Errors();
    EXPECT_THAT(home.Log(), Not(HasSubstr("stopped")));
    EXPECT_EQ(Snapshot(home / "config"), settings);
    EXPECT_EQ(Snapshot(home / "state"), logs);
}

}  // namespace
}  // namespace vellicord

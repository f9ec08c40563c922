/*
 * Tests ProgramLauncher, which opens each item of the Applist setting through the shell once per
 * run. It also starts the P2P client when the incoming folder holds unfinished files, logging each
 * step. The fixture keeps separate in-memory file systems for log files and for the listed disk.
 * One clock is shared by the log, the shell and the pause, so each pause moves the clock and later
 * openings and lines carry later stamps. MonitorState's AppsLaunched and P2PRestarted flags limit
 * each action to once, and tests reset the state to run an action again.
 */
#include "notify/program_launcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_pause.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

class ProgramLauncherTest : public ::testing::Test {
  protected:
    ProgramLauncherTest() {
        // Fatal errors are only counted, so a test can check that one asked to end the program.
        log.SetUnloadRequest([this] { ++unloads; });
    }

    std::vector<std::string> Window() {
        const auto& lines = log.Window().Lines();
        return {lines.begin(), lines.end()};
    }
    // These tests rely only on the path being present, not on the file's content.
    void AddFile(const std::string& path) { disk.Files()[path] = "x"; }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem logFiles;
    fakes::MemoryFileSystem disk;
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 5, 20, 41, 18)};
    EventLog log{settings, logFiles, clock, "/logs"};
    // Shell and pause share the clock: each open records the current time and each pause advances
    // it.
    fakes::FakeShell shell{&clock};
    fakes::FakePause pause{&clock};
    MonitorState state;
    ProgramLauncher launcher{settings, log, shell, disk, pause, state};
    int unloads = 0;
};

TEST_F(ProgramLauncherTest, OpensEachItemInOrderWithASecondAfterEveryOne) {
    settings.Set("Applist", "/usr/bin/mail-client;/home/u/notes.txt;https://example.org/");

    launcher.LaunchPrograms();

    EXPECT_THAT(shell.opened,
                ElementsAre("/usr/bin/mail-client", "/home/u/notes.txt", "https://example.org/"));
    // Each item is opened one second after the one before, which shows the 1000 ms pause follows
    // every open, the last one included.
    EXPECT_THAT(shell.openedAt, ElementsAre(MakeLocalTime(2026, 12, 5, 20, 41, 18),
                                            MakeLocalTime(2026, 12, 5, 20, 41, 19),
                                            MakeLocalTime(2026, 12, 5, 20, 41, 20)));
    EXPECT_THAT(pause.pauses, ElementsAre(1000ms, 1000ms, 1000ms));
    EXPECT_THAT(Window(), ElementsAre("05/12/26 (20:41:18) Starting /usr/bin/mail-client",
                                      "05/12/26 (20:41:19) Starting /home/u/notes.txt",
                                      "05/12/26 (20:41:20) Starting https://example.org/"));
    EXPECT_TRUE(state.AppsLaunched);
}

TEST_F(ProgramLauncherTest, RunsOncePerProgramRun) {
    settings.Set("Applist", "/usr/bin/mail-client");
    launcher.LaunchPrograms();
    // The second call finds AppsLaunched already set and opens nothing.
    launcher.LaunchPrograms();
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(ProgramLauncherTest, ListEdgeCases) {
    struct Case {
        const char* applist;  // nullptr: no key at all
        std::vector<std::string> opened;
    };
    for (const Case& c :
         {Case{nullptr, {}}, Case{"", {}}, Case{"a;", {"a", ""}}, Case{";;", {"", "", ""}}}) {
        SCOPED_TRACE(c.applist ? c.applist : "(absent)");
        // Resetting the state lets each case launch again; otherwise AppsLaunched from the
        // previous case would stop it.
        state = MonitorState{};
        shell.opened.clear();
        settings.DeleteSetting(section::Settings, "Applist");
        if (c.applist)
            settings.Set("Applist", c.applist);

        launcher.LaunchPrograms();

        EXPECT_EQ(shell.opened, c.opened);
        EXPECT_TRUE(state.AppsLaunched);  // also for an empty list
    }
    // The empty item after the trailing ";" of "a;" is logged and opened as it is.
    EXPECT_EQ(Window()[1], "05/12/26 (20:41:19) Starting ");
}

TEST_F(ProgramLauncherTest, P2PPatternIsPathStarExtensionWithNoSeparatorAdded) {
    struct Case {
        std::string incomingPath;
        const char* extension;  // nullptr: no key, ".part" applies
        std::vector<std::string> files;
        bool restarted;
    };
    // The pattern is the incoming path, then "*", then the extension, or ".part" when none is set,
    // matched against normal files. With the final "/", film.part inside the folder matches.
    // Without it, "/home/u/incoming*.part" matches the neighbouring incoming-old.part instead.
    const std::vector<Case> cases = {
        {"/home/u/incoming/", nullptr, {"/home/u/incoming/film.part"}, true},
        {"/home/u/incoming/", nullptr, {"/home/u/incoming/film.avi"}, false},
        {"/home/u/incoming/", ".tmp", {"/home/u/incoming/film.tmp"}, true},
        {"/home/u/incoming/", ".tmp", {"/home/u/incoming/film.part"}, false},
        // Without the final separator the pattern names files beside the folder.
        {"/home/u/incoming", nullptr, {"/home/u/incoming/film.part"}, false},
        {"/home/u/incoming", nullptr, {"/home/u/incoming-old.part"}, true},
        // Hidden files are not normal files.
        {"/home/u/incoming/", nullptr, {"/home/u/incoming/.lock.part"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incomingPath + " " + (c.extension ? c.extension : "(absent)"));
        // State, shell record and disk are cleared for each case, so one case's restart or files
        // cannot decide the next.
        state = MonitorState{};
        shell.opened.clear();
        disk.Files().clear();
        for (const auto& file : c.files)
            AddFile(file);
        settings.Set("P2PIncomingPath", c.incomingPath);
        // Deleting the key first makes an absent extension truly absent, rather than left over
        // from an earlier case.
        settings.DeleteSetting(section::Settings, "P2PExtension");
        if (c.extension)
            settings.Set("P2PExtension", c.extension);
        settings.Set("P2PExePath", "/opt/p2p/client");

        launcher.LaunchP2P();

        EXPECT_EQ(state.P2PRestarted, c.restarted);
        EXPECT_EQ(shell.opened, c.restarted ? std::vector<std::string>{"/opt/p2p/client"}
                                            : std::vector<std::string>{});
    }
}

TEST_F(ProgramLauncherTest, ClientStartsAtTheFirstConnectionThatFindsUnfinishedFiles) {
    settings.Set("P2PIncomingPath", "/home/u/incoming/");
    settings.Set("P2PExePath", "/opt/p2p/client");

    // A call that finds nothing unfinished leaves P2PRestarted clear, so a later call can still
    // start the client.
    launcher.LaunchP2P();  // first connection: nothing unfinished
    EXPECT_THAT(shell.opened, IsEmpty());
    EXPECT_FALSE(state.P2PRestarted);
    EXPECT_THAT(Window(), IsEmpty());

    AddFile("/home/u/incoming/film.part");
    launcher.LaunchP2P();  // second connection
    // Once P2PRestarted is set, further calls open nothing, even though the unfinished file is
    // still there.
    launcher.LaunchP2P();  // third: already done this run

    EXPECT_THAT(shell.opened, ElementsAre("/opt/p2p/client"));
    EXPECT_TRUE(state.P2PRestarted);
    EXPECT_THAT(Window(), ElementsAre("05/12/26 (20:41:18) Incomplete files detected restarting "
                                      "/opt/p2p/client"));
}

TEST_F(ProgramLauncherTest, ListingErrorsEndTheProgramUnderTheirLabels) {
    // A folder whose listing fails, as an unreadable one does.
    class BrokenListing : public fakes::MemoryFileSystem {
      public:
        std::vector<std::string> ListFiles(const std::string&) override {
            throw RunTimeError(ErrorNumber::PathFileAccessError, "Path/File access error");
        }
    } broken;
    // The launcher is given the failing disk, while the log keeps its own working file system so
    // the error line can be written.
    ProgramLauncher brokenLauncher{settings, log, shell, broken, pause, state};
    settings.Set("P2PIncomingPath", "/root/");

    brokenLauncher.LaunchP2P();

    EXPECT_EQ(unloads, 1);
    // The listing error is logged under "Launch P2P" with error number 75 and its text, and an
    // unload is requested.
    EXPECT_EQ(logFiles.Files()["/logs/VLK20261205.log"],
              "05/12/26 (20:41:18) Launch P2P:75 Path/File access error\r\n");
    EXPECT_FALSE(state.P2PRestarted);
}

}  // namespace
}  // namespace vellicord

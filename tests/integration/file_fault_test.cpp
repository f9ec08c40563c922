// The settings file and the log folder going bad under the running program:
// the real settings store and file adapter under the core, fakes elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "integration/program_run.hpp"
#include "integration/wired_core.hpp"
#include "platform/posix_file_system.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A settings file as a person may keep it; `more` goes into [Settings].
std::string SettingsText(const std::string& more = "") {
    return "; kept by hand\n"
           "[Settings]\n"
           "FirstRun=0\n"
           "KeepConnected=1\n" +
           more +
           "[SMTP]\n"
           "SMTPTo1=admin@example.org\n";
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The program on a live line, its settings and logs in a folder of its own.
class FileFaultTest : public ::testing::Test {
  protected:
    FileFaultTest() {
        fs::create_directories(configFolder);
        std::ofstream(settingsPath) << SettingsText();
        fakes.dialer.state = connection_state::Connected;
        fakes.dialer.ipAddress = "10.0.0.2";
        ports.settings = &settings;
        ports.files = &files;
    }

    // Starts up; the start writes CurrentRebootCount, so the settings as
    // stored from then on are what must survive.
    void Start() {
        core = std::make_unique<testing::WiredCore>(ports, logFolder);
        core->form.Form_Load();
        ASSERT_FALSE(core->form.Unloaded());
        stored = testing::ReadFile(settingsPath);
        ASSERT_THAT(stored, HasSubstr("CurrentRebootCount=0"));
    }

    void Tick() {
        fakes.clock.AdvanceSeconds(10);
        core->form.Timer_Timer();
    }

    std::string DayFile() const {
        return testing::ReadFile(core->log.DayFilePath(fakes.clock.Now()));
    }

    testing::TempFolder home;
    const std::string configFolder = home / "config/Vellicord";
    const std::string settingsPath = configFolder + "/Vellicord.ini";
    const std::string logFolder = home / "state/Vellicord";
    PosixFileSystem files;
    SettingsStore settings{files, settingsPath};
    testing::FakePorts fakes;
    testing::CorePorts ports = fakes.Ports();
    std::unique_ptr<testing::WiredCore> core;
    std::string stored;
};

// Whatever takes the settings file's place, the next read on a tick is a
// run-time error: its line goes to the day's file, the program ends, and
// neither what took the place nor the settings (moved aside) are touched.
TEST_F(FileFaultTest, ASettingsFileThatCannotBeReadEndsTheProgramAndIsLeftAsItIs) {
    const std::string savedPath = settingsPath + ".saved";
    struct Case {
        const char* what;
        std::function<void()> replace;
        const char* reason;
        std::function<void()> checkUntouched;
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             fs::create_directory(settingsPath);
             std::ofstream(settingsPath + "/inside.txt") << "mine";
         },
         "Is a directory",
         [&] {
             EXPECT_TRUE(fs::is_directory(settingsPath));
             EXPECT_EQ(Names(settingsPath), std::set<std::string>{"inside.txt"});
             EXPECT_EQ(testing::ReadFile(settingsPath + "/inside.txt"), "mine");
         }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(settingsPath.c_str(), 0600), 0); },
         "Not a regular file", [&] { EXPECT_TRUE(fs::is_fifo(settingsPath)); }},
        {"a loop of symbolic links",
         [&] {
             fs::create_symlink("Vellicord.loop", settingsPath);
             fs::create_symlink("Vellicord.ini", configFolder + "/Vellicord.loop");
         },
         "Too many levels of symbolic links",
         [&] {
             EXPECT_EQ(fs::read_symlink(settingsPath), "Vellicord.loop");
             EXPECT_EQ(fs::read_symlink(configFolder + "/Vellicord.loop"), "Vellicord.ini");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(configFolder);
        fs::remove_all(logFolder);
        fs::create_directories(configFolder);
        std::ofstream(settingsPath) << SettingsText();
        fakes.application.quits = 0;
        Start();
        fs::rename(settingsPath, savedPath);
        test.replace();
        const std::set<std::string> namesBefore = Names(configFolder);

        Tick();

        EXPECT_TRUE(core->form.Unloaded());
        EXPECT_EQ(fakes.application.quits, 1);
        EXPECT_THAT(DayFile(), HasSubstr(":75 Path/File access error: " + settingsPath + ": " +
                                         test.reason + "\r\n"));
        test.checkUntouched();
        EXPECT_EQ(testing::ReadFile(savedPath), stored);
        EXPECT_EQ(Names(configFolder), namesBefore) << "nothing written beside them";
        core.reset();
    }
}

// Runs `step` as a user other than root where the test runs as root, who
// reads through permission bits.
void AsNobody(const std::function<void()>& step) {
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(setegid(kNobody), 0);
        ASSERT_EQ(seteuid(kNobody), 0);
    }
    step();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
        ASSERT_EQ(setegid(0), 0);
    }
}

// A settings file its user may no longer read: what was read stands while
// the file stays as it was; once it is edited, the next read is a run-time
// error that ends the program, and the file keeps the edit.
TEST_F(FileFaultTest, ASettingsFileMadeUnreadableIsAnErrorOnceItHasChanged) {
    Start();
    // Nobody may reach the file and write the log, not read the file.
    for (const std::string& folder : {home.Path(), home / "config", home / "state"})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(logFolder, fs::perms::all);
    fs::permissions(core->log.DayFilePath(fakes.clock.Now()), fs::perms::all);
    fs::permissions(settingsPath, fs::perms::none);

    AsNobody([&] { Tick(); });
    EXPECT_FALSE(core->form.Unloaded());

    fs::permissions(settingsPath, fs::perms::owner_write);
    std::ofstream(settingsPath, std::ios::app) << "NetSend=1\n";
    fs::permissions(settingsPath, fs::perms::none);
    AsNobody([&] { Tick(); });

    EXPECT_TRUE(core->form.Unloaded());
    EXPECT_THAT(DayFile(), HasSubstr(":75 Path/File access error: " + settingsPath +
                                     ": Permission denied\r\n"));
    fs::permissions(settingsPath, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing::ReadFile(settingsPath), stored + "NetSend=1\n");
    EXPECT_EQ(Names(configFolder), std::set<std::string>{"Vellicord.ini"});
}

// The log folder replaced by a file: with LogToDisk on the next line is a
// run-time error in Log, whose own line cannot be written either, and the
// program ends; with it off nothing is written and the program goes on.
// The file in the folder's place and the settings stay as they were.
TEST_F(FileFaultTest, ALogFolderThatCannotBeWrittenEndsTheProgramOnlyWhenItIsWritten) {
    struct Case {
        const char* logToDisk;
        bool ends;
    };
    for (const Case test : {Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(std::string("LogToDisk=") + test.logToDisk);
        fs::remove_all(logFolder);
        std::ofstream(settingsPath)
            << SettingsText(std::string("LogToDisk=") + test.logToDisk + "\n");
        fakes.application.quits = 0;
        fakes.dialer.state = connection_state::Connected;
        Start();
        fs::remove_all(logFolder);
        std::ofstream(logFolder) << "not a folder";

        fakes.dialer.RaiseDisconnect();

        EXPECT_EQ(core->form.Unloaded(), test.ends);
        EXPECT_EQ(fakes.application.quits, test.ends ? 1 : 0);
        const auto& window = core->log.Window().Lines();
        ASSERT_FALSE(window.empty());
        if (test.ends)
            EXPECT_THAT(window.back(), Not(HasSubstr("ADSL connection disconnected")));
        else
            EXPECT_THAT(window.back(), HasSubstr("ADSL connection disconnected"));
        EXPECT_EQ(testing::ReadFile(logFolder), "not a folder");
        EXPECT_EQ(testing::ReadFile(settingsPath), stored);
        EXPECT_EQ(Names(home / "state"), std::set<std::string>{"Vellicord"});
        core.reset();
    }
}

}  // namespace
}  // namespace vellicord

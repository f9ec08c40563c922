/*
 * Checks the settings store against a real file in a temporary folder. A saved file must be
 * readable only by its owner and must give its values to a second store on the same path. A hand
 * edit must show at the next read with no reload call. A folder where the file should be must make
 * every operation throw while the folder stays in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/ports/run_time_error.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

class SettingsStoreFileTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    PosixFileSystem files;
    // The first test makes none of the folders on this path, so a save that succeeds must have
    // made them.
    const std::string path = folder / "config/Vellicord/Vellicord.ini";
    // Declared after path so that the store is built with the path already set, since members are
    // built in declaration order.
    SettingsStore store{files, path};
};

TEST_F(SettingsStoreFileTest, SavesAPrivateFileThatAnotherStoreReads) {
    store.SaveSetting(section::Settings, "DNSRebootOn", "3");
    // The length of 6 keeps the leading NUL, which a plain C string would cut off, so the round
    // trip also covers the bytes 0x00, 0x80 and 0xFF.
    store.SaveSetting(section::SMTP, "SMTPPassword1", std::string("\0\x80\xFF pw", 6));

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    SettingsStore other(files, path);
    // Read back under a key cased differently from the one saved, so lookup is expected to ignore
    // key case.
    EXPECT_EQ(other.GetSetting(section::Settings, "DnsRebootOn"), "3");
    EXPECT_EQ(other.GetSetting(section::SMTP, "SMTPPassword1"), std::string("\0\x80\xFF pw", 6));
}

TEST_F(SettingsStoreFileTest, AnEditByHandShowsAtTheNextRead) {
    store.SaveSetting(section::Settings, "KeepLogs", "5");
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs"), "5");
    // The store is expected to read the file again, not serve a value it kept; the hand edit also
    // adds a comment line and spaces around the equals sign.
    std::ofstream(path, std::ios::trunc) << "[Settings]\n; edited by hand\nKeepLogs = 12\n";
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs"), "12");
}

TEST_F(SettingsStoreFileTest, AFolderInTheFilesPlaceRaisesAndIsLeftAlone) {
    ::mkdir((folder / "config").c_str(), 0700);
    ::mkdir((folder / "config/Vellicord").c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    const std::string expected = "Path/File access error: " + path + ": Is a directory";
    // Read, save and delete must each throw the same error naming the path; reaching ADD_FAILURE
    // means one of them returned normally.
    for (const auto& operation : std::initializer_list<std::function<void()>>{
             [&] { store.GetSetting(section::Settings, "LogToDisk", 1); },
             [&] { store.SaveSetting(section::Settings, "LogToDisk", "0"); },
             [&] { store.DeleteSetting(section::Settings, "LogToDisk"); }}) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.Number(), 75);
            EXPECT_EQ(error.Description(), expected);
        }
    }
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

}  // namespace
}  // namespace vellicord

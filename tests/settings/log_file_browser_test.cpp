/*
 * Tests LogFileBrowser over an in-memory file system and a scripted message box, rooted at one
 * state folder. List picks the daily log files from that folder only, newest first. Read returns a
 * whole file or nothing. DeleteSelected takes a list of names and a selected index; it refuses
 * index 0 with a box when other logs exist and asks before deleting any other entry. It returns
 * whether a file was removed.
 */
#include "settings/log_file_browser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_message_box.hpp"
#include "fakes/memory_file_system.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kFolder = "/state/Vellicord";

class LogFileBrowserTest : public ::testing::Test {
  protected:
    void AddFile(const std::string& name, const std::string& content = "line\r\n") {
        files.Files()[std::string(kFolder) + "/" + name] = content;
    }
    bool Exists(const std::string& name) {
        return files.Files().count(std::string(kFolder) + "/" + name) != 0;
    }

    fakes::MemoryFileSystem files;
    fakes::FakeMessageBox messageBox;
    LogFileBrowser browser{files, messageBox, kFolder};
};

TEST_F(LogFileBrowserTest, ListsOnlyTheDailyLogsNewestFirst) {
    EXPECT_THAT(browser.List(), IsEmpty());
    AddFile("VLK20261203.log");
    AddFile("VLK20261205.log");
    // Name matching ignores case. A note, a .bak copy and a log in the parent folder are left out,
    // and the dates order the rest.
    AddFile("vlk20261204.LOG");
    AddFile("notes.txt");
    AddFile("VLK20261206.log.bak");
    files.Files()["/state/VLK20261207.log"] = "";  // another folder
    EXPECT_THAT(browser.List(),
                ElementsAre("VLK20261205.log", "vlk20261204.LOG", "VLK20261203.log"));
}

TEST_F(LogFileBrowserTest, ReadsAWholeFileOrNothing) {
    AddFile("VLK20261205.log", "a\r\nb\r\n");
    EXPECT_EQ(browser.Read("VLK20261205.log"), "a\r\nb\r\n");
    EXPECT_EQ(browser.Read("VLK20261204.log"), std::nullopt);
}

TEST_F(LogFileBrowserTest, DeletesOnlyAnOlderFileTheUserConfirms) {
    AddFile("VLK20261205.log");
    // With a single log, index 0 is refused and no box is shown.
    EXPECT_FALSE(browser.DeleteSelected(browser.List(), 0));
    EXPECT_THAT(messageBox.shown, IsEmpty()) << "a single file needs no refusal";

    AddFile("VLK20261204.log");
    const auto names = browser.List();
    // Index 0 is the newest log, treated as the current one, so a critical box refuses it.
    EXPECT_FALSE(browser.DeleteSelected(names, 0));
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Can not delete current log file!");
    EXPECT_EQ(messageBox.shown[0].icon, MessageBoxIcon::Critical);

    messageBox.answer = MessageBoxAnswer::No;
    EXPECT_FALSE(browser.DeleteSelected(names, 1));
    ASSERT_EQ(messageBox.shown.size(), 2u);
    // The question names the file's full path.
    EXPECT_EQ(messageBox.shown[1].text,
              "Are you sure you want to delete /state/Vellicord/VLK20261204.log");
    EXPECT_EQ(messageBox.shown[1].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(messageBox.shown[1].icon, MessageBoxIcon::Question);
    EXPECT_TRUE(Exists("VLK20261204.log"));

    messageBox.answer = MessageBoxAnswer::Yes;
    files.BreakRemoval(std::string(kFolder) + "/VLK20261204.log");
    // The box is answered Yes but the removal fails, so false comes back with no further box.
    EXPECT_FALSE(browser.DeleteSelected(names, 1)) << "a failed delete is silent";
    EXPECT_EQ(messageBox.shown.size(), 3u);

    AddFile("VLK20261203.log");
    // After a fresh List, index 2 is the oldest log, and only that file is removed.
    EXPECT_TRUE(browser.DeleteSelected(browser.List(), 2));
    EXPECT_FALSE(Exists("VLK20261203.log"));
    EXPECT_TRUE(Exists("VLK20261205.log"));
}

}  // namespace
}  // namespace vellicord

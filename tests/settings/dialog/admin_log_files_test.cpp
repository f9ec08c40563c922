/*
 * Tests for the admin dialog's Log Files tab and its web link label, run through the
 * AdminFixture's in-memory files, settings, message box and shell fakes. Each test puts log files
 * under kLogFolder, opens the dialog, then checks the "LV_Logs" list, the "Text8" viewer and what
 * the message box or shell fakes recorded. The helpers find controls by object name, so renaming a
 * control in the dialog breaks these tests.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "admin_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The SetUp override stores a phone entry before every test in this group.
class AdminLogFiles : public AdminFixture {
  protected:
    void SetUp() override { settings.Set("PhoneEntry", "DSL line"); }

    // Keys are the folder, a "/", then the file name: the same form Exists uses and the delete
    // prompt shows.
    void AddLog(const std::string& name, const std::string& content) {
        files.Files()[std::string(kLogFolder) + "/" + name] = content;
    }
    bool Exists(const std::string& name) {
        return files.Files().count(std::string(kLogFolder) + "/" + name) != 0;
    }
    // Rows are read top to bottom, so the list returned is in display order.
    QStringList Names() {
        QStringList names;
        auto* list = Find<QListWidget>("LV_Logs");
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }
    // The expectations show CRLF line ends in the stored file reaching the viewer as plain "\n".
    QString Shown() { return Find<QPlainTextEdit>("Text8")->toPlainText(); }
    void Select(int row) { Find<QListWidget>("LV_Logs")->setCurrentRow(row); }
};

// "other.txt" is not listed, and names sort so the latest date comes first (20261205 before
// 20261204); row 0 is selected and shown as soon as the dialog opens.
TEST_F(AdminLogFiles, ListsTheDailyLogsNewestFirstAndShowsTheNewest) {
    AddLog("VLK20261203.log", "third\r\n");
    AddLog("VLK20261205.log", "line one\r\nline two\r\n");
    AddLog("VLK20261204.log", "fourth\r\n");
    AddLog("other.txt", "not a log\r\n");
    Open();
    EXPECT_EQ(Names(), QStringList({"VLK20261205.log", "VLK20261204.log", "VLK20261203.log"}));
    EXPECT_EQ(Find<QListWidget>("LV_Logs")->currentRow(), 0);
    EXPECT_EQ(Shown(), "line one\nline two\n");

    auto* list = Find<QListWidget>("LV_Logs");
    // ShowTabOf brings the list's tab up so the double clicks land on visible rows.
    ShowTabOf(list);
    // The file behind row 1 is removed after the list was built; double-clicking that row must
    // keep the previous text and raise no message.
    files.Files().erase(std::string(kLogFolder) + "/VLK20261204.log");
    DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Shown(), "line one\nline two\n") << "a file gone meanwhile changes nothing";
    DoubleClick(list->viewport(), list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(Shown(), "third\n");
    EXPECT_THAT(messageBox.shown, IsEmpty());
}

// With no files, the delete button does nothing and shows no message.
TEST_F(AdminLogFiles, AFolderWithoutLogsGivesAnEmptyList) {
    Open();
    EXPECT_THAT(Names(), IsEmpty());
    EXPECT_EQ(Shown(), "");
    Click("Command2");
    EXPECT_THAT(messageBox.shown, IsEmpty());
}

// Delete never removes the newest file in row 0. With a single file nothing is shown at all; with
// more, a refusal appears. An older file goes only after a Yes to a prompt that names its full
// path.
TEST_F(AdminLogFiles, DeleteKeepsTheOnlyAndTheNewestFileAndAsksForAnOlderOne) {
    AddLog("VLK20261205.log", "today\r\n");
    Open();
    Click("Command2");
    EXPECT_THAT(messageBox.shown, IsEmpty()) << "one file: not even the refusal";
    EXPECT_TRUE(Exists("VLK20261205.log"));

    AddLog("VLK20261204.log", "yesterday\r\n");
    AddLog("VLK20261203.log", "before\r\n");
    Open();
    Click("Command2");
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Can not delete current log file!");
    EXPECT_TRUE(Exists("VLK20261205.log"));

    Select(2);
    messageBox.answer = MessageBoxAnswer::No;
    Click("Command2");
    ASSERT_EQ(messageBox.shown.size(), 2u);
    EXPECT_EQ(messageBox.shown[1].text,
              "Are you sure you want to delete " + std::string(kLogFolder) + "/VLK20261203.log");
    EXPECT_TRUE(Exists("VLK20261203.log"));

    messageBox.answer = MessageBoxAnswer::Yes;
    Click("Command2");
    EXPECT_FALSE(Exists("VLK20261203.log"));
    // After a removal the list is rebuilt and the selection returns to the newest file, so "today"
    // is shown.
    EXPECT_EQ(Names(), QStringList({"VLK20261205.log", "VLK20261204.log"}));
    EXPECT_EQ(Shown(), "today\n");
}

// With Yes answered but the fake refusing the removal, the list and the selection on row 1 stay as
// they were.
TEST_F(AdminLogFiles, AFileThatCannotBeDeletedStaysListed) {
    AddLog("VLK20261205.log", "today\r\n");
    AddLog("VLK20261204.log", "yesterday\r\n");
    files.BreakRemoval(std::string(kLogFolder) + "/VLK20261204.log");
    Open();
    Select(1);
    messageBox.answer = MessageBoxAnswer::Yes;
    Click("Command2");
    EXPECT_EQ(Names(), QStringList({"VLK20261205.log", "VLK20261204.log"}));
    EXPECT_EQ(Find<QListWidget>("LV_Logs")->currentRow(), 1);
}

using AdminWebLink = AdminFixture;

// One click opens the page once through the shell fake. A double click adds two more openings, for
// three in all, while the dialog stays up and initialize never runs.
TEST_F(AdminWebLink, AClickOpensThePageOnceADoubleClickTwice) {
    Open();
    auto* link = Find<QLabel>("Lab_WebLink");
    EXPECT_EQ(link->text(), "http://www.vellicord.org/");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_THAT(shell.opened, ElementsAre("http://www.vellicord.org/"));
    DoubleClick(link);
    EXPECT_EQ(shell.opened.size(), 3u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(initializeRuns, 0);
}

TEST_F(AdminWebLink, TheAddressIsASettingThatMustBeAWebAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"HTTPS://mirror.example.org/vellicord/", "HTTPS://mirror.example.org/vellicord/"},
        {"", "http://www.vellicord.org/"},
        {"/usr/bin/xterm", "http://www.vellicord.org/"},
        {"file:///etc/passwd", "http://www.vellicord.org/"},
    };
    for (const auto& [stored, opened] : cases) {
        settings.Set("ProductWebPage", stored);
        // Cleared on every pass so each case is checked against only its own opening.
        shell.opened.clear();
        Open();
        QTest::mouseClick(Find<QLabel>("Lab_WebLink"), Qt::LeftButton);
        EXPECT_THAT(shell.opened, ElementsAre(opened)) << stored;
    }
}

}  // namespace
}  // namespace vellicord::testing

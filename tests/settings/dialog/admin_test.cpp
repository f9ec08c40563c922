/*
 * Tests of the admin settings dialog: loading stored values into its controls, saving them with
 * "Apply" (Cmd_SaveChanges), and closing it with Cancel (Command1), close() or Escape. Each test
 * prepares the fixture's settings, phone book or files, or a SettingsStore over an in-memory file
 * system, then calls Open and drives controls by object name. It then reads back Stored values,
 * settings.Changes(), messageBox.shown and the initializeRuns counter. In these tests Apply and
 * each close path run initialize once, while a refused or failed save leaves the counter at zero
 * and keeps the dialog visible.
 */
#include "settings/dialog/admin.hpp"

#include <gmock/gmock.h>

#include <QScreen>

#include <QComboBox>
#include <QKeyEvent>
#include <QSlider>
#include <QTabBar>

#include "admin_fixture.hpp"
#include "settings/numbered_entries.hpp"
#include "settings/settings_store.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AdminLoad = AdminFixture;
using AdminSave = AdminFixture;
using AdminClose = AdminFixture;

// The nine captions come in a fixed order. The letter after each '&' must be unique, ignoring
// case: "&Connection" gives 'c' and "A&bout" gives 'b'.
TEST_F(AdminLoad, ShowsNineTabsInOneRowWithTheirAccessKeys) {
    Open();
    auto* tabs = Find<QTabWidget>("SSTab1");
    QStringList captions;
    for (int index = 0; index < tabs->count(); ++index)
        captions << tabs->tabText(index);
    EXPECT_EQ(captions,
              QStringList({"&Connection", "&Dynamic DNS", "DNS &Resolution Check",
                           "&Launch Program", "&SMTP", "&P2P", "Log &Files", "&Alerts", "A&bout"}));
    QString keys;
    for (const QString& caption : captions)
        keys += caption.at(caption.indexOf(QLatin1Char('&')) + 1).toLower();
    for (const QChar key : keys)
        EXPECT_EQ(keys.count(key), 1) << "access key " << key.toLatin1() << " is not unique";
    // Tab 0 and tab 8 sharing a top edge means all nine tabs sit in one row.
    const QTabBar* bar = tabs->tabBar();
    EXPECT_EQ(bar->tabRect(0).top(), bar->tabRect(8).top()) << "the tabs wrap";
    // With room enough every caption shows whole, without scrolling.
    dialog->resize(1000, 700);
    // processEvents lets the resize and relayout take effect before the tab rectangle is measured.
    QApplication::processEvents();
    EXPECT_LE(bar->tabRect(8).right(), tabs->width());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(kCaption));
}

// The offscreen screen (800 x 600) is smaller than the dialog's design size:
// the dialog shrinks to it, and the buttons and the status bar stay on it.
TEST_F(AdminLoad, FitsASmallScreenWithItsButtonsInReach) {
    Open();
    QApplication::processEvents();
    const QRect screen = dialog->screen()->availableGeometry();
    // A screen at least 980 pixels wide would not force the dialog to shrink, so the rest of the
    // test would prove nothing.
    ASSERT_LT(screen.width(), 980);
    EXPECT_TRUE(screen.contains(dialog->geometry())) << "dialog larger than the screen";
    for (const char* name : {"Cmd_SaveChanges", "Command1", "StatusBar1"}) {
        const auto* control = Find<QWidget>(name);
        // Each control's rectangle is mapped into dialog coordinates, so controls nested in tabs
        // or layouts are checked against the dialog's own area.
        const QRect place(control->mapTo(dialog, QPoint(0, 0)), control->size());
        EXPECT_TRUE(dialog->rect().contains(place)) << name;
    }
    const QSize before = dialog->size();
    // A further shrink of 100 pixels each way must be accepted exactly, so nothing may hold the
    // dialog at its shrunk size.
    dialog->resize(before - QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), before - QSize(100, 100)) << "the dialog cannot be made smaller";
}

// Every listed object name must resolve through Find. The captions and tooltip below are compared
// literally, and the sliders must span 0 to 10 (RebootCount) and 5 to 30 (DtDNSSlider).
TEST_F(AdminLoad, EveryControlCarriesItsDocumentedName) {
    Open();
    for (const char* name : {"comboPhoneEntry",
                             "Chk_AutoDial",
                             "Chk_KeepConnected",
                             "Chk_StartWithWindow",
                             "RebootCount",
                             "Txt_RebootCount",
                             "Cmd_ResetReboot",
                             "RasRebootSlider",
                             "Chk_UpdatedtDNS",
                             "DtDNSSlider",
                             "ListView1",
                             "Combo_DNSService",
                             "TxtHostName",
                             "TxtUserName",
                             "TxtPassword",
                             "Cmd_AddEntry",
                             "Cmd_RemoveEntry",
                             "Chk_CheckHost",
                             "ListDNSHostName",
                             "TxtDNSHostName",
                             "CmdAddHost",
                             "CmdRemoveHost",
                             "CmdDNSTest",
                             "Slider1",
                             "Chk_Reconnect",
                             "Chk_Reboot",
                             "DNSRebootSlider",
                             "Chk_LaunchApp",
                             "Lst_ProgramList",
                             "Cmd_Add",
                             "Cmd_Remove",
                             "Chk_SendEmail",
                             "LV_SMTP",
                             "TxtSmtpTo",
                             "TxtsmtpFrom",
                             "TxtSmtpServer",
                             "TxtSmtpPort",
                             "TxtSMTPUser",
                             "TxtsmtpPassword",
                             "Cmd_AddSmtp",
                             "Cmd_RemoveSMTP",
                             "Chk_RestartP2P",
                             "TxtExePath",
                             "GetExePath",
                             "TxtIncomingPath",
                             "GetIncomingPath",
                             "FileExtension",
                             "Chk_WriteLog",
                             "Slider_LogFiles",
                             "LV_Logs",
                             "Text8",
                             "Command2",
                             "Chk_SoundAlert",
                             "LV_Time",
                             "Combo_Day",
                             "DTP_From",
                             "DTP_To",
                             "Cmd_AddTime",
                             "Cmd_RemoveTime",
                             "Chk_NetSend",
                             "Txt_Destination",
                             "Cmd_SaveChanges",
                             "Command1",
                             "StatusBar1",
                             "Picture2",
                             "Lab_WebLink"}) {
        Find<QWidget>(name);
    }
    EXPECT_EQ(Find<QAbstractButton>("Chk_CheckHost")->text(), "Check DNS resoution");
    EXPECT_EQ(Find<QAbstractButton>("Cmd_SaveChanges")->text(), "Apply");
    EXPECT_EQ(Find<QAbstractButton>("CmdRemoveHost")->toolTip(), "Remove Host");
    const QSlider* rebootCount = Find<QSlider>("RebootCount");
    EXPECT_EQ(std::pair(rebootCount->minimum(), rebootCount->maximum()), std::pair(0, 10));
    const QSlider* dtDns = Find<QSlider>("DtDNSSlider");
    EXPECT_EQ(std::pair(dtDns->minimum(), dtDns->maximum()), std::pair(5, 30));
}

// With no stored PhoneEntry, the first phone-book entry "DSL line" is shown, the status says no
// connection is selected, and the whole default set is written during Open, with FirstRun becoming
// "0". Cancel afterwards leaves that write in place and runs initialize.
TEST_F(AdminLoad, FirstOpeningChoosesTheFirstEntryAndStoresEverythingAtOnce) {
    Open();

    EXPECT_EQ(Status(), "No connection selected.");
    EXPECT_EQ(Find<QComboBox>("comboPhoneEntry")->currentText(), "DSL line");
    EXPECT_EQ(Find<QComboBox>("comboPhoneEntry")->count(), 3);
    EXPECT_FALSE(Checked("Chk_AutoDial"));
    EXPECT_FALSE(Checked("Chk_KeepConnected"));
    EXPECT_TRUE(Checked("Chk_StartWithWindow"));
    EXPECT_TRUE(Checked("Chk_WriteLog"));
    const std::pair<const char*, const char*> stored[] = {
        {"FirstRun", "0"},        {"PhoneEntry", "DSL line"}, {"Autodial", "0"},
        {"KeepConnected", "0"},   {"StartWithWindows", "1"},  {"RebootCount", "1"},
        {"RasRebootOn", "3"},     {"DNSRebootOn", "3"},       {"HostCheckTime", "5"},
        {"DtDNSCheckTime", "5"},  {"KeepLogs", "5"},          {"LogToDisk", "1"},
        {"P2PExtension", ".part"}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Stored(key), value) << key;
    EXPECT_EQ(initializeRuns, 0);

    Click("Command1");
    EXPECT_EQ(Stored("FirstRun"), "0") << "Cancel undid the first save";
    EXPECT_EQ(initializeRuns, 1);
}

// "office vpn" differs from "Office VPN" only in letter case, so it does not match. The first
// entry is then chosen and saved, and Autodial is forced back to "0".
TEST_F(AdminLoad, AStoredEntryIsChosenOnlyWhenItMatchesExactly) {
    settings.Set("PhoneEntry", "office vpn");
    settings.Set("Autodial", "1");
    Open();
    EXPECT_EQ(Status(), "No connection selected.") << "letter case must count";
    EXPECT_EQ(Stored("PhoneEntry"), "DSL line");
    EXPECT_EQ(Stored("Autodial"), "0");

    settings.Set("PhoneEntry", "Office VPN");
    settings.Set("Autodial", "1");
    // Clearing the change log here means the IsEmpty check below sees only what this second Open
    // writes.
    settings.Changes().clear();
    Open();
    // On an exact match the status is empty, the entry reaches the dialer and nothing is written.
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Find<QComboBox>("comboPhoneEntry")->currentText(), "Office VPN");
    EXPECT_EQ(dialer->entryName, "Office VPN");
    EXPECT_TRUE(Checked("Chk_AutoDial"));
    EXPECT_THAT(settings.Changes(), IsEmpty()) << "a found entry saves nothing";
}

// With an empty phone book, the stored name can match nothing, yet opening writes nothing. Only
// Apply stores an empty PhoneEntry and FirstRun "0".
TEST_F(AdminLoad, AnEmptyPhoneBookSavesNothingUntilApply) {
    phoneBook.clear();
    settings.Set("PhoneEntry", "Gone");
    settings.Changes().clear();
    Open();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Find<QComboBox>("comboPhoneEntry")->count(), 0);
    EXPECT_THAT(settings.Changes(), IsEmpty());

    Click("Cmd_SaveChanges");
    EXPECT_EQ(Stored("PhoneEntry"), "");
    EXPECT_EQ(Stored("FirstRun"), "0");
}

// A hand-edited value a control cannot hold shows as the nearest it can; the
// store keeps it until "Apply".
TEST_F(AdminLoad, AStoredValueOutsideItsRangeIsClampedOnlyOnTheScreen) {
    phoneBook = {"DSL line"};
    settings.Set("PhoneEntry", "DSL line");
    settings.Set("RebootCount", "99");
    settings.Set("KeepLogs", "lots");
    settings.Changes().clear();
    Open();
    // 99 shows as the slider maximum 10, and the non-numeric "lots" shows as 5; no message appears
    // and nothing is written until Apply stores the shown values.
    EXPECT_EQ(Find<QSlider>("RebootCount")->value(), 10);
    EXPECT_EQ(Find<QSlider>("Slider_LogFiles")->value(), 5);
    EXPECT_THAT(messageBox.shown, IsEmpty());
    EXPECT_THAT(settings.Changes(), IsEmpty());

    Click("Cmd_SaveChanges");
    EXPECT_EQ(Stored("RebootCount"), "10");
    EXPECT_EQ(Stored("KeepLogs"), "5");
}

TEST_F(AdminLoad, AStoreThatCannotBeReadIsReportedAndNeverWrittenOver) {
    // The fake throws a RunTimeError from ReadAll while readable is false and reads normally once
    // it is set.
    class UnreadableFiles : public fakes::MemoryFileSystem {
      public:
        std::string ReadAll(const std::string& path) override {
            if (!readable)
                throw RunTimeError(ErrorNumber::PathFileAccessError,
                                   "Path/File access error: " + path + ": Permission denied");
            return fakes::MemoryFileSystem::ReadAll(path);
        }
        bool readable = false;
    } unreadable;
    unreadable.Files()["/cfg/Vellicord.ini"] = "[Settings]\nPhoneEntry=Office VPN\n";
    SettingsStore store(unreadable, "/cfg/Vellicord.ini");
    Open(&store);

    // The read error appears once, prefixed with "The settings could not be read: ". Apply is then
    // disabled, and the stored file, the open dialog and the zero initialize count all survive a
    // click on it.
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text,
              "The settings could not be read: Path/File access error: /cfg/Vellicord.ini: "
              "Permission denied");
    // Even once the file can be read again, the defaults shown are not written.
    unreadable.readable = true;
    EXPECT_FALSE(Find<QAbstractButton>("Cmd_SaveChanges")->isEnabled());
    Click("Cmd_SaveChanges");
    EXPECT_EQ(unreadable.Files()["/cfg/Vellicord.ini"], "[Settings]\nPhoneEntry=Office VPN\n");
    EXPECT_FALSE(dialog.isNull());
    EXPECT_EQ(initializeRuns, 0);
}

TEST_F(AdminSave, ApplyWritesTheControlsAndUnloads) {
    Open();
    // Index 2 is the entry the store later shows as "Office VPN". A cleared FileExtension is saved
    // as an empty string.
    Find<QComboBox>("comboPhoneEntry")->setCurrentIndex(2);
    Click("Chk_KeepConnected");
    Find<QSlider>("DtDNSSlider")->setValue(30);
    Type("Txt_Destination", "operator");
    Type("FileExtension", "");
    Click("Cmd_SaveChanges");

    EXPECT_EQ(Stored("PhoneEntry"), "Office VPN");
    EXPECT_EQ(Stored("KeepConnected"), "1");
    EXPECT_EQ(Stored("DtDNSCheckTime"), "30");
    EXPECT_EQ(Stored("NetSendDestination"), "operator");
    EXPECT_EQ(Stored("P2PExtension"), "") << "a cleared extension must not fall back to .part";
    EXPECT_EQ(initializeRuns, 1);
    EXPECT_TRUE(Unloaded());
}

// For each checkbox, key and list triple, switching the checkbox on while its list is empty saves
// an empty list and "0" for the switch, so reopening shows it unchecked.
TEST_F(AdminSave, AnEmptyListTurnsItsSwitchOff) {
    const struct {
        const char* checkBox;
        const char* key;
        const char* list;
    } lists[] = {{"Chk_CheckHost", "CheckHost", "DNSHostList"},
                 {"Chk_LaunchApp", "LaunchApps", "Applist"}};
    for (const auto& list : lists) {
        Open();
        Click(list.checkBox);
        ASSERT_TRUE(Checked(list.checkBox));
        Click("Cmd_SaveChanges");
        EXPECT_EQ(Stored(list.list), "") << list.list;
        EXPECT_EQ(Stored(list.key), "0") << list.key;

        Open();
        EXPECT_FALSE(Checked(list.checkBox)) << list.checkBox;
    }
}

// Three SMTP rows are stored and the middle one is removed. Apply must leave the other two as
// consecutive entries with their fields intact, and no key at index 3 for any SMTP field.
TEST_F(AdminSave, RemovingAnSmtpRowRenumbersTheRest) {
    RewriteEntries(settings, SMTPEntries,
                   {{"a@example.org", "me@example.org", "smtp", "25", "", ""},
                    {"b@example.org", "me@example.org", "smtp", "25", "", ""},
                    {"c@example.org", "me@example.org", "smtp", "587", "me", "\x7F\x80"}});
    Open();
    auto* list = Find<QTreeWidget>("LV_SMTP");
    list->setCurrentItem(list->topLevelItem(1));
    Click("Cmd_RemoveSMTP");
    Click("Cmd_SaveChanges");

    EXPECT_THAT(ReadEntries(settings, SMTPEntries),
                ElementsAre(ElementsAre("a@example.org", "me@example.org", "smtp", "25", "", ""),
                            ElementsAre("c@example.org", "me@example.org", "smtp", "587", "me",
                                        "\x7F\x80")));
    for (const std::string_view field : entry_fields::SMTP)
        EXPECT_FALSE(settings.Has(section::SMTP, EntryKey(field, 3))) << field;
}

// Stored values that are not valid UTF-8 must go through load and Apply and come back byte for
// byte.
TEST_F(AdminSave, TextThatIsNotUtf8ComesBackAsStored) {
    settings.Set("P2PExePath", "/opt/caf\xE9/p2p");
    settings.Set("DNSHostList", "h\xF6st.example.org");
    Open();
    Click("Cmd_SaveChanges");
    EXPECT_EQ(Stored("P2PExePath"), "/opt/caf\xE9/p2p");
    EXPECT_EQ(Stored("DNSHostList"), "h\xF6st.example.org");
}

// Input the monitor would read as a number must be one: it is refused with a
// message, nothing is saved and the dialog stays open.
TEST_F(AdminSave, RefusesACountThatIsNotAWholeNumber) {
    Open();
    settings.Changes().clear();
    // Letters, an empty field, a negative number and a fraction each get the same message, and
    // nothing is written on any attempt.
    for (const char* typed : {"abc", "", "-1", "2.5"}) {
        Type("Txt_RebootCount", typed);
        // Cleared before each click so the size check counts only this attempt's message.
        messageBox.shown.clear();
        Click("Cmd_SaveChanges");
        ASSERT_EQ(messageBox.shown.size(), 1u) << typed;
        EXPECT_EQ(messageBox.shown[0].text,
                  "Current Reboot Count must be a whole number from 0 to 32767.");
        EXPECT_THAT(settings.Changes(), IsEmpty()) << typed;
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(initializeRuns, 0);

    // Once a valid count is typed, the same Apply stores it under CurrentRebootCount.
    Type("Txt_RebootCount", "4");
    Click("Cmd_SaveChanges");
    EXPECT_EQ(Stored("CurrentRebootCount"), "4");
}

TEST_F(AdminSave, ASaveThatFailsIsReportedAndTheDialogStaysOpen) {
    // A SettingsStore over its own in-memory file system is used so a write failure can be forced
    // on the real save path.
    fakes::MemoryFileSystem configFiles;
    SettingsStore store(configFiles, "/cfg/Vellicord.ini");
    store.SaveSetting(section::Settings, "PhoneEntry", "DSL line");
    // The content is captured after one successful save, so the comparison below proves the failed
    // Apply changed nothing.
    const std::string before = configFiles.Files()["/cfg/Vellicord.ini"];
    configFiles.BreakWrites("/cfg/Vellicord.ini");
    Open(&store);
    Click("Chk_SendEmail");
    Click("Cmd_SaveChanges");

    ASSERT_EQ(messageBox.shown.size(), 1u);
    // The failure message names the file path and uses the Exclamation icon. The file is
    // untouched, the dialog stays open, initialize does not run, and the checkbox keeps the user's
    // change.
    EXPECT_EQ(messageBox.shown[0].text, "The settings could not be saved: /cfg/Vellicord.ini");
    EXPECT_EQ(messageBox.shown[0].icon, MessageBoxIcon::Exclamation);
    EXPECT_EQ(configFiles.Files()["/cfg/Vellicord.ini"], before);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(initializeRuns, 0);
    EXPECT_TRUE(Checked("Chk_SendEmail")) << "what the user set is kept for another try";
}

// Cancel, close() and an Escape key press must each discard the changed sound-alert checkbox, run
// initialize exactly once and unload the dialog.
TEST_F(AdminClose, EveryWayOfClosingSavesNothingAndRunsInitializeOnce) {
    const std::function<void(Admin&)> ways[] = {
        [this](Admin&) { Click("Command1"); },
        [](Admin& admin) { admin.close(); },
        [](Admin& admin) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&admin, &escape);
        },
    };
    settings.Set("PhoneEntry", "Mobile hotspot");
    for (const auto& close : ways) {
        // Reset on every pass so each way of closing is counted on its own.
        initializeRuns = 0;
        Admin& admin = Open();
        // Cleared after Open so writes made while loading do not count against the close.
        settings.Changes().clear();
        Click("Chk_SoundAlert");
        close(admin);
        EXPECT_THAT(settings.Changes(), IsEmpty());
        EXPECT_EQ(initializeRuns, 1);
        EXPECT_TRUE(Unloaded());
    }
}

// The reset button writes CurrentRebootCount "0" at once and updates the text box. Cancel
// afterwards keeps that stored value and still runs initialize once.
TEST_F(AdminClose, ResetCounterIsStoredAtOnceAndKeptByCancel) {
    settings.Set("PhoneEntry", "DSL line");
    settings.Set("CurrentRebootCount", "3");
    Open();
    EXPECT_EQ(Text("Txt_RebootCount"), "3");
    Click("Cmd_ResetReboot");
    EXPECT_EQ(Stored("CurrentRebootCount"), "0");
    EXPECT_EQ(Text("Txt_RebootCount"), "0");
    Click("Command1");
    EXPECT_EQ(Stored("CurrentRebootCount"), "0");
    EXPECT_EQ(initializeRuns, 1);
}

}  // namespace
}  // namespace vellicord::testing

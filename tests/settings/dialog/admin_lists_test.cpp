/*
 * Drives the configuration dialog's list editors through AdminFixture: SMTP accounts, dynamic DNS
 * entries, quiet time ranges, the host list and the program list, plus its file pickers and host
 * test. Controls are found by object name and worked with clicks, typing and real mouse events.
 * Results are read from the list views, message boxes, status bar and recording settings store.
 * Lists are written to the store when Cmd_SaveChanges is clicked, and ReadEntries and
 * RewriteEntries move whole numbered lists in and out of the store.
 */
#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <map>

#include <QComboBox>
#include <QListWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include "admin_fixture.hpp"
#include "settings/numbered_entries.hpp"
#include "settings/scrambler.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdminLists : public AdminFixture {
  protected:
    // Each test starts with DSL line as the stored phone entry, one of the fixture's phone book
    // names.
    void SetUp() override { settings.Set("PhoneEntry", "DSL line"); }

    // Reads each cell's Qt::UserRole data, which is the value the editor stores, not the shown
    // text; so a password cell compares as its scrambled bytes while it displays **.
    std::vector<Entry> Rows(const char* list) {
        std::vector<Entry> rows;
        auto* view = Find<QTreeWidget>(list);
        for (int row = 0; row < view->topLevelItemCount(); ++row) {
            Entry cells;
            for (int column = 0; column < view->columnCount(); ++column)
                cells.push_back(view->topLevelItem(row)
                                    ->data(column, Qt::UserRole)
                                    .toByteArray()
                                    .toStdString());
            rows.push_back(cells);
        }
        return rows;
    }
    QStringList Lines(const char* list) {
        QStringList lines;
        auto* box = Find<QListWidget>(list);
        for (int row = 0; row < box->count(); ++row)
            lines << box->item(row)->text();
        return lines;
    }
    // The tab is brought forward first so the view has a size and the row has a position to click.
    void DoubleClickRow(const char* list, int row) {
        auto* view = Find<QTreeWidget>(list);
        ShowTabOf(view);
        DoubleClick(view->viewport(), view->visualItemRect(view->topLevelItem(row)).center());
    }
    // Fills all six SMTP fields with a fixed server, user and password; only To, From and the port
    // vary.
    void TypeSmtp(const QString& to, const QString& from, const QString& port = "25") {
        Type("TxtSmtpTo", to);
        Type("TxtsmtpFrom", from);
        Type("TxtSmtpServer", "smtp.example.org");
        Type("TxtSmtpPort", port);
        Type("TxtSMTPUser", "me");
        Type("TxtsmtpPassword", "pw");
    }
};

TEST_F(AdminLists, SmtpAddNeedsToAndFromAndKeepsThePort) {
    Open();
    TypeSmtp("a@example.org", "");
    // Without a From address the add does nothing.
    Click("Cmd_AddSmtp");
    EXPECT_THAT(Rows("LV_SMTP"), IsEmpty());

    // A To of only spaces is accepted and stored trimmed to empty, so only From is required. The
    // row's columns are To, From, server, port, user and scrambled password.
    TypeSmtp("   ", "me@example.org", "587");
    Click("Cmd_AddSmtp");
    EXPECT_THAT(Rows("LV_SMTP"), ElementsAre(ElementsAre("", "me@example.org", "smtp.example.org",
                                                         "587", "me", Scramble("pw"))));
    for (const char* field :
         {"TxtSmtpTo", "TxtsmtpFrom", "TxtSmtpServer", "TxtSMTPUser", "TxtsmtpPassword"}) {
        EXPECT_EQ(Text(field), "") << field;
    }
    // After an add every field is cleared except the port, which keeps 587 for the next entry.
    EXPECT_EQ(Text("TxtSmtpPort"), "587");
    EXPECT_EQ(Find<QTreeWidget>("LV_SMTP")->topLevelItem(0)->text(5), "**")
        << "the password cell shows no scrambled bytes";
}

TEST_F(AdminLists, SmtpAddRefusesAPortThatIsNotANumber) {
    Open();
    TypeSmtp("a@example.org", "me@example.org", "smtp");
    Click("Cmd_AddSmtp");
    // A port that is not a number shows one message and adds nothing.
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Port must be a whole number from 1 to 65535.");
    EXPECT_THAT(Rows("LV_SMTP"), IsEmpty());
    EXPECT_EQ(Text("TxtSmtpTo"), "a@example.org") << "the typed entry is kept for correcting";
}

TEST_F(AdminLists, DoubleClickTakesAnEntryBackWithItsPlainPassword) {
    // Three stored entries; the middle one has its password scrambled as the store keeps it.
    RewriteEntries(settings, SMTPEntries,
                   {{"a@example.org", "me@example.org", "smtp", "25", "", Scramble("first")},
                    {"b@example.org", "me@example.org", "smtp", "465", "me", Scramble("s3cr3t")},
                    {"c@example.org", "me@example.org", "smtp", "25", "", ""}});
    Open();
    const Entry taken = Rows("LV_SMTP")[1];
    // Double-clicking moves the row out of the list into the fields, with the password unscrambled
    // into a masked field, so the list drops to two rows.
    DoubleClickRow("LV_SMTP", 1);

    EXPECT_EQ(Text("TxtSmtpTo"), "b@example.org");
    EXPECT_EQ(Text("TxtSmtpPort"), "465");
    EXPECT_EQ(Text("TxtSMTPUser"), "me");
    EXPECT_EQ(Text("TxtsmtpPassword"), "s3cr3t");
    EXPECT_EQ(Find<QLineEdit>("TxtsmtpPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Rows("LV_SMTP").size(), 2u);

    // Adding it straight back appends a row equal to the one taken, at the end instead of its old
    // place.
    Click("Cmd_AddSmtp");
    EXPECT_EQ(Rows("LV_SMTP").back(), taken);
}

TEST_F(AdminLists, DoubleClickOnAnEmptyListDoesNothing) {
    Open();
    Type("TxtSmtpTo", "kept@example.org");
    auto* view = Find<QTreeWidget>("LV_SMTP");
    ShowTabOf(view);
    // A point inside an empty list hits no row, so the fields keep what was typed.
    DoubleClick(view->viewport(), QPoint(10, 10));
    EXPECT_EQ(Text("TxtSmtpTo"), "kept@example.org");
}

TEST_F(AdminLists, DynamicDnsEntriesFollowTheServiceRule) {
    Open();
    // DtDNS is the starting service, and its user field is fixed at n/a and disabled.
    EXPECT_EQ(Find<QComboBox>("Combo_DNSService")->currentText(), "DtDNS");
    EXPECT_EQ(Text("TxtUserName"), "n/a");
    EXPECT_FALSE(Find<QLineEdit>("TxtUserName")->isEnabled());

    Type("TxtHostName", "home.example.org");
    // Refused without a password.
    Click("Cmd_AddEntry");
    EXPECT_THAT(Rows("ListView1"), IsEmpty()) << "added without a password";
    Type("TxtPassword", "pw");
    Click("Cmd_AddEntry");

    // Choosing DynDNS clears and enables the user field. After the add, the service, user and host
    // return to their starting state.
    Find<QComboBox>("Combo_DNSService")->setCurrentText("DynDNS");
    EXPECT_EQ(Text("TxtUserName"), "");
    EXPECT_TRUE(Find<QLineEdit>("TxtUserName")->isEnabled());
    // Spaces around the host name are trimmed before it is stored.
    Type("TxtHostName", " office.example.net ");
    Type("TxtPassword", "other");
    Click("Cmd_AddEntry");
    EXPECT_EQ(Find<QComboBox>("Combo_DNSService")->currentText(), "DtDNS");
    EXPECT_EQ(Text("TxtUserName"), "n/a");
    EXPECT_EQ(Text("TxtHostName"), "");

    Click("Cmd_SaveChanges");
    // Each saved entry holds service, host, user, scrambled password and server; the server is
    // empty because none was typed.
    EXPECT_THAT(
        ReadEntries(settings, DynamicDNSEntries),
        ElementsAre(ElementsAre("DtDNS", "home.example.org", "n/a", Scramble("pw"), ""),
                    ElementsAre("DynDNS", "office.example.net", "", Scramble("other"), "")));
}

TEST_F(AdminLists, ADynDnsEntryComesBackWithItsAccountAndServer) {
    RewriteEntries(settings, DynamicDNSEntries,
                   {{"DynDNS", "office.example.net", "jsmith", Scramble("pw"), "dyn.example.org"}});
    Open();
    // The server field is hidden while DtDNS is chosen and shown for DynDNS.
    EXPECT_TRUE(Find<QLineEdit>("TxtServer")->isHidden()) << "DtDNS takes no server";
    // Taking the DynDNS row back restores its service, account, plain password and server, and
    // empties the list.
    DoubleClickRow("ListView1", 0);
    EXPECT_EQ(Find<QComboBox>("Combo_DNSService")->currentText(), "DynDNS");
    EXPECT_EQ(Text("TxtUserName"), "jsmith");
    EXPECT_TRUE(Find<QLineEdit>("TxtUserName")->isEnabled());
    EXPECT_EQ(Text("TxtPassword"), "pw");
    EXPECT_FALSE(Find<QLineEdit>("TxtServer")->isHidden());
    EXPECT_EQ(Text("TxtServer"), "dyn.example.org");
    EXPECT_THAT(Rows("ListView1"), IsEmpty());

    Type("TxtServer", "https://update.example.org:8443/");
    // The add clears the server and hides it again as the service returns to DtDNS. The saved
    // entry keeps the address exactly as typed, scheme, port and slash included, as Server1.
    Click("Cmd_AddEntry");
    EXPECT_EQ(Text("TxtServer"), "");
    EXPECT_TRUE(Find<QLineEdit>("TxtServer")->isHidden());
    Click("Cmd_SaveChanges");
    EXPECT_EQ(settings.GetSetting(section::DynamicDNS, "Server1"),
              "https://update.example.org:8443/");
}

TEST_F(AdminLists, AStoredListWithoutServersSavesUnchanged) {
    // Four fields per entry and no Server keys.
    const std::map<std::string, std::string> stored = {
        {"Service1", "DynDNS"}, {"Host1", "a.example"},
        {"User1", "u"},         {"Password1", Scramble("pw")},
        {"Service2", "DtDNS"},  {"Host2", "b.example"},
        {"User2", "n/a"},       {"Password2", Scramble("x")}};
    for (const auto& [key, value] : stored)
        settings.SaveSetting(section::DynamicDNS, key, value);
    Open();
    // Saving without edits writes back the same values and adds no Server key for either entry.
    Click("Cmd_SaveChanges");
    for (const auto& [key, value] : stored)
        EXPECT_EQ(settings.GetSetting(section::DynamicDNS, key), value) << key;
    EXPECT_FALSE(settings.Has(section::DynamicDNS, "Server1"));
    EXPECT_FALSE(settings.Has(section::DynamicDNS, "Server2"));
}

TEST_F(AdminLists, TheExtraAuthorityFileIsChosenShownAndSaved) {
    // Shown from the store at load, replaced by the picker's choice, and saved under TrustedCAFile
    // on Cmd_SaveChanges.
    settings.SaveSetting(section::Settings, "TrustedCAFile", "/etc/old-ca.pem");
    Open();
    EXPECT_EQ(Text("TxtCAFile"), "/etc/old-ca.pem");
    picker->file = "/home/user/home-ca.pem";
    Click("GetCAFile");
    EXPECT_EQ(Text("TxtCAFile"), "/home/user/home-ca.pem");
    Click("Cmd_SaveChanges");
    EXPECT_EQ(settings.GetSetting(section::Settings, "TrustedCAFile"), "/home/user/home-ca.pem");
}

TEST_F(AdminLists, QuietRangesAreAddedAsHoursAndMinutes) {
    Open();
    EXPECT_EQ(Find<QComboBox>("Combo_Day")->currentText(), "Sunday");
    // The first add uses the starting values, Sunday from 22:00 to 08:00. The second changes only
    // the day and the start, so the end stays 08:00; times are kept as hh:mm.
    Click("Cmd_AddTime");
    Find<QComboBox>("Combo_Day")->setCurrentText("Wednesday");
    Find<QTimeEdit>("DTP_From")->setTime(QTime(7, 5));
    Click("Cmd_AddTime");
    EXPECT_THAT(Rows("LV_Time"), ElementsAre(ElementsAre("Sunday", "22:00", "08:00"),
                                             ElementsAre("Wednesday", "07:05", "08:00")));

    // Double-clicking a range puts its day and start back into the controls and takes it out of
    // the list.
    DoubleClickRow("LV_Time", 0);
    EXPECT_EQ(Find<QComboBox>("Combo_Day")->currentText(), "Sunday");
    EXPECT_EQ(Find<QTimeEdit>("DTP_From")->time(), QTime(22, 0));
    EXPECT_THAT(Rows("LV_Time"), ElementsAre(ElementsAre("Wednesday", "07:05", "08:00")));

    // These clicks leave the list empty.
    Click("Cmd_RemoveTime");
    Click("Cmd_RemoveTime");
    EXPECT_THAT(Rows("LV_Time"), IsEmpty());
}

TEST_F(AdminLists, HostsAreAddedAsTypedAndRemovedWhenSelected) {
    Open();
    // An empty host field adds nothing.
    Click("CmdAddHost");
    EXPECT_THAT(Lines("ListDNSHostName"), IsEmpty());
    // The same host may be added twice, and each add clears the field.
    for (const char* host : {"a.example.org", "a.example.org", "b.example.org"}) {
        Type("TxtDNSHostName", host);
        Click("CmdAddHost");
    }
    EXPECT_EQ(Text("TxtDNSHostName"), "");
    EXPECT_EQ(Lines("ListDNSHostName"),
              QStringList({"a.example.org", "a.example.org", "b.example.org"}));
    // Remove needs a selected line; with row 0 selected, one copy of the duplicate goes.
    Click("CmdRemoveHost");
    EXPECT_EQ(Lines("ListDNSHostName").size(), 3) << "removed with no line selected";
    Find<QListWidget>("ListDNSHostName")->setCurrentRow(0);
    Click("CmdRemoveHost");
    Click("Chk_CheckHost");
    // The hosts are saved joined by semicolons, and the clicked check box is saved as 1.
    Click("Cmd_SaveChanges");
    EXPECT_EQ(Stored("DNSHostList"), "a.example.org;b.example.org");
    EXPECT_EQ(Stored("CheckHost"), "1");
}

TEST_F(AdminLists, TheHostTestReportsEachHostAndItsVerdict) {
    settings.Set("DNSHostList", "a.example.org;b.example.org;c.example.org");
    Open();
    // b.example.org fails while a and c answer; the status bar is recorded at each probe.
    reachability.reachable = {"a.example.org", "c.example.org"};
    std::vector<QString> statusWhileProbing;
    reachability.duringProbe = [&] { statusWhileProbing.push_back(Status()); };
    Click("CmdDNSTest");

    // The failing host gets one critical message box, and the probe for c.example.org still runs.
    // The status it sees is a.example.org OK, so the failure did not change the status bar before
    // the next probe.
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "b.example.org not responding!");
    EXPECT_EQ(messageBox.shown[0].icon, MessageBoxIcon::Critical);
    // The last probe still shows the first host's success.
    EXPECT_EQ(statusWhileProbing.back(), "a.example.org OK");
    EXPECT_EQ(Status(), "DNS Test failed!");
    EXPECT_TRUE(Find<QPushButton>("CmdDNSTest")->isEnabled());
    // Testing does not write the host list, which still holds all three hosts.
    EXPECT_EQ(Stored("DNSHostList"), "a.example.org;b.example.org;c.example.org");
}

TEST_F(AdminLists, CheckHostEnablesExactlyItsFourControls) {
    Open();
    ASSERT_FALSE(Checked("Chk_CheckHost"));
    // Every named control's enabled state is taken before and after the click, and the differences
    // are the controls the check box governs.
    std::map<QString, bool> before;
    for (QWidget* widget : dialog->findChildren<QWidget*>())
        before[widget->objectName()] = widget->isEnabled();
    Click("Chk_CheckHost");

    QStringList changed;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && before[widget->objectName()] != widget->isEnabled())
            changed << widget->objectName();
    }
    changed.sort();
    // Exactly these four change, all to enabled, and unchecking disables them again.
    EXPECT_EQ(changed, QStringList({"Chk_Reboot", "Chk_Reconnect", "Slider1", "TxtDNSHostName"}));
    for (const QString& name : changed)
        EXPECT_TRUE(dialog->findChild<QWidget*>(name)->isEnabled()) << name.toStdString();

    Click("Chk_CheckHost");
    for (const QString& name : changed)
        EXPECT_FALSE(dialog->findChild<QWidget*>(name)->isEnabled()) << name.toStdString();
}

TEST_F(AdminLists, FilePickersFillTheirFieldsAndCancelChangesNothing) {
    Open();
    // Before the picker has a file, Add puts nothing in the list.
    Click("Cmd_Add");
    EXPECT_THAT(Lines("Lst_ProgramList"), IsEmpty());
    picker->file = "/usr/bin/photo-sync";
    // Cmd_Add and GetExePath each take the same chosen file, one into the program list and one
    // into the path field.
    Click("Cmd_Add");
    Click("GetExePath");
    EXPECT_EQ(Lines("Lst_ProgramList"), QStringList({"/usr/bin/photo-sync"}));
    EXPECT_EQ(Text("TxtExePath"), "/usr/bin/photo-sync");

    picker->folder = "/home/user/P2P/Temp";
    Click("GetIncomingPath");
    // A chosen folder is stored with a trailing slash; clearing the picker's folder, as a cancel,
    // leaves the field as it was.
    EXPECT_EQ(Text("TxtIncomingPath"), "/home/user/P2P/Temp/");
    picker->folder.reset();
    Click("GetIncomingPath");
    EXPECT_EQ(Text("TxtIncomingPath"), "/home/user/P2P/Temp/");

    auto* programs = Find<QListWidget>("Lst_ProgramList");
    ShowTabOf(programs);
    // Clicking a program line shows its full path as the list's tooltip.
    QTest::mouseClick(programs->viewport(), Qt::LeftButton, {},
                      programs->visualItemRect(programs->item(0)).center());
    EXPECT_EQ(programs->toolTip(), "/usr/bin/photo-sync");
}

// Each editor holds two entries; the first is clicked, then Ctrl+clicked,
// which leaves it the focus row but not selected.
TEST_F(AdminLists, RemoveActsOnTheSelectionOnlyInEveryEditor) {
    RewriteEntries(settings, SMTPEntries,
                   {{"a@example.org", "me@example.org", "smtp", "25", "", ""},
                    {"b@example.org", "me@example.org", "smtp", "25", "", ""}});
    RewriteEntries(
        settings, DynamicDNSEntries,
        {{"DtDNS", "a.example.org", "n/a", "x", ""}, {"DynDNS", "b.example.org", "me", "y", ""}});
    RewriteEntries(settings, TimeExclusionEntries,
                   {{"Sunday", "22:00", "08:00"}, {"Monday", "22:00", "08:00"}});
    settings.Set("DNSHostList", "a.example.org;b.example.org");
    settings.Set("Applist", "/usr/bin/a;/usr/bin/b");
    Open();

    // Each list view paired with its remove button.
    const struct {
        const char* list;
        const char* remove;
    } editors[] = {{"LV_SMTP", "Cmd_RemoveSMTP"},
                   {"ListView1", "Cmd_RemoveEntry"},
                   {"LV_Time", "Cmd_RemoveTime"},
                   {"ListDNSHostName", "CmdRemoveHost"},
                   {"Lst_ProgramList", "Cmd_Remove"}};
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.list);
        auto* view = Find<QAbstractItemView>(editor.list);
        ShowTabOf(view);
        const auto rowCount = [view] { return view->model()->rowCount(); };
        const auto firstCell = [view](int row) {
            return view->model()->index(row, 0).data().toString();
        };
        const QString second = firstCell(1);
        const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        // Confirms the starting point: row 0 is current and nothing is selected.
        ASSERT_EQ(view->currentIndex().row(), 0);
        ASSERT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());

        // Remove acts on the selection, not the current row, so nothing goes.
        Click(editor.remove);
        EXPECT_EQ(rowCount(), 2) << "removed with nothing selected";

        // With row 1 selected through the selection model, remove takes it and row 0 remains, so
        // the remaining first cell differs from the removed row's.
        view->selectionModel()->select(
            view->model()->index(1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(editor.remove);
        ASSERT_EQ(rowCount(), 1);
        EXPECT_NE(firstCell(0), second) << "the focus row went instead of the selected one";
    }
}

}  // namespace
}  // namespace vellicord::testing

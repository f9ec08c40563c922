/*
 * Tests how the main window starts. Form_Load sets up the tray, the dialer's options and the
 * caption, then initializes. Initialize checks first-run and the phone-book entry, then reads the
 * line and leaves the timer, the Paused flag and the window as the table expects; it also logs,
 * dials or calls seams. Initialize(false) is the re-run after the configuration dialog closes.
 * Further tests cover a second instance, an unreadable phone book, resets on a live link, the
 * start-up mail, re-entry and the start-up entry kept by the autostart fake.
 */
#include <gmock/gmock.h>

#include "monitor/product_version.hpp"
#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class StartUpTest : public MonitorFixture {};

TEST_F(StartUpTest, FormLoadPreparesTheWindowAndTheDialerThenInitializes) {
    settings.Set("DisconnectOnClose", "1");
    // With DisconnectOnClose set to 1, the dialer is told to hang up on close. The fixture does
    // not set the line state, and start-up logs the line as disconnected.
    vellicord.Form_Load();
    EXPECT_TRUE(view.trayVisible);
    EXPECT_EQ(view.trayIcon, LineIcon::Down);
    EXPECT_TRUE(view.hiddenFromTaskList);
    EXPECT_TRUE(dialer.startupOptionA);
    EXPECT_FALSE(dialer.startupOptionB);
    EXPECT_TRUE(dialer.hangUpOnClose);
    EXPECT_EQ(view.caption, "Vellicord v1.0");
    // The window starts minimized and hidden, leaving only the tray icon.
    EXPECT_EQ(view.state, WindowState::Minimized);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(dialer.entryName, "DSL");
    EXPECT_THAT(Lines(), ElementsAre("Vellicord v1.0 started", "ADSL connection disconnected"));
}

TEST_F(StartUpTest, ASecondInstanceEndsAtOnceWithoutATrace) {
    // A second instance quits once and leaves no file, tray icon, caption, dialer option or
    // autostart write.
    singleInstance.anotherRunning = true;
    vellicord.Form_Load();
    EXPECT_EQ(application.quits, 1);
    EXPECT_TRUE(vellicord.Unloaded());
    EXPECT_TRUE(files.Files().empty());
    EXPECT_FALSE(view.trayVisible);
    EXPECT_EQ(view.caption, "");
    EXPECT_FALSE(dialer.startupOptionA);
    EXPECT_EQ(autostart.saves, 0);
    dialer.state = connection_state::NoConnection;
    settings.Set("KeepConnected", "1");
    // A later tick does not dial even though the line is down and KeepConnected is on, so the
    // unloaded form ignores its timer.
    Tick();
    EXPECT_EQ(dialer.dials, 0);
}

// One row: the settings and line state given to Initialize, then the expected timer, Paused flag,
// window, dial count, logged lines and seam calls.
struct InitializeCase {
    const char* name;
    const char* firstRun;
    const char* phoneEntry;
    int lineState;
    const char* autodial;
    bool timerAfter;
    bool pausedAfter;
    // True when the window ends minimized and hidden.
    bool windowPutAway;
    int dials;
    std::vector<std::string> lines;
    std::vector<std::string> calls;
};

class InitializeStateTest : public MonitorFixture,
                            public ::testing::WithParamInterface<InitializeCase> {};

// Every case starts with the timer running, Paused clear and the window shown,
// so each cell of the table shows whether it was changed.
TEST_P(InitializeStateTest, LeavesTimerPausedAndWindowAsTheTableSays) {
    const InitializeCase& c = GetParam();
    settings.Set("FirstRun", c.firstRun);
    settings.Set("PhoneEntry", c.phoneEntry);
    settings.Set("Autodial", c.autodial);
    dialer.state = c.lineState;
    dialer.ipAddress = c.lineState == connection_state::Connected ? "10.0.0.2" : "";
    timer.SetEnabled(true);
    view.state = WindowState::Normal;
    view.visible = true;

    // The argument true is the one Form_Load uses at start-up.
    vellicord.Initialize(true);

    EXPECT_EQ(timer.Enabled(), c.timerAfter);
    EXPECT_EQ(view.paused, c.pausedAfter);
    EXPECT_EQ(view.state == WindowState::Minimized && !view.visible, c.windowPutAway);
    EXPECT_EQ(dialer.dials, c.dials);
    EXPECT_THAT(Lines(), ElementsAreArray(c.lines));
    EXPECT_THAT(calls, ElementsAreArray(c.calls));
}

// On a first run, the configuration opens, the timer stops, Paused is set and the window is put
// away, with nothing logged. A missing entry, even an empty name, is logged in quotes before any
// line check and pauses without dialing. A live link keeps the timer running and calls
// VersionCheck before DisplayStatus. A down line with Autodial dials once with the timer off;
// without Autodial the timer runs but Paused is still set.
INSTANTIATE_TEST_SUITE_P(Cases, InitializeStateTest,
                         ::testing::Values(InitializeCase{"FirstRun",
                                                          "1",
                                                          "DSL",
                                                          connection_state::Connected,
                                                          "1",
                                                          false,
                                                          true,
                                                          true,
                                                          0,
                                                          {},
                                                          {"OpenConfiguration"}},
                                           InitializeCase{"EntryMissing",
                                                          "0",
                                                          "DLS",
                                                          connection_state::NoConnection,
                                                          "1",
                                                          false,
                                                          true,
                                                          false,
                                                          0,
                                                          {"Dialup account 'DLS' not found!"},
                                                          {}},
                                           InitializeCase{"EmptyEntryMissing",
                                                          "0",
                                                          "",
                                                          connection_state::NoConnection,
                                                          "1",
                                                          false,
                                                          true,
                                                          false,
                                                          0,
                                                          {"Dialup account '' not found!"},
                                                          {}},
                                           InitializeCase{"LinkUp",
                                                          "0",
                                                          "DSL",
                                                          connection_state::Connected,
                                                          "1",
                                                          true,
                                                          false,
                                                          false,
                                                          0,
                                                          {"ADSL connection connected 10.0.0.2"},
                                                          {"VersionCheck", "DisplayStatus"}},
                                           InitializeCase{"DownWithAutodial",
                                                          "0",
                                                          "DSL",
                                                          connection_state::NoConnection,
                                                          "1",
                                                          false,
                                                          true,
                                                          false,
                                                          1,
                                                          {"ADSL connection disconnected",
                                                           "Attempting to connect to DSL"},
                                                          {"DisplayStatus"}},
                                           InitializeCase{"DownWithoutAutodial",
                                                          "0",
                                                          "DSL",
                                                          connection_state::NoConnection,
                                                          "0",
                                                          true,
                                                          true,
                                                          false,
                                                          0,
                                                          {"ADSL connection disconnected"},
                                                          {"DisplayStatus"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, WithoutPhoneBookEntriesTheEntryNameIsLeftAlone) {
    // With an empty phone book the entry cannot be checked, so the name is kept and Autodial still
    // dials once.
    dialer.phoneBook.clear();
    dialer.entryName = "kept";
    settings.Set("PhoneEntry", "DSL");
    settings.Set("Autodial", "1");
    vellicord.Initialize(true);
    EXPECT_EQ(dialer.entryName, "kept");
    EXPECT_EQ(dialer.dials, 1);
}

// The dialer's service not running yet (a start at boot): the configured
// entry stays the entry, the wait is logged once, and each due attempt is a
// refused dial with the next one scheduled. Once the phone book can be read,
// the entry is checked as usual.
TEST_F(StartUpTest, AnUnreadablePhoneBookKeepsTheEntryAndItsSchedule) {
    dialer.phoneBook.clear();
    // The entry name is cleared, so the check below shows that start-up restores it from the
    // PhoneEntry setting.
    dialer.entryName.clear();
    // A non-empty unavailable text makes reading the phone book fail, and that text is logged as
    // it is.
    dialer.unavailable = "The phone book's service is not running";
    // Every dial fails, which gives the "Unable to connect" line and a next attempt scheduled
    // ahead.
    dialer.dialResult = 1;
    settings.Set("PhoneEntry", "DSL");
    settings.Set("Autodial", "1");
    settings.Set("KeepConnected", "1");
    vellicord.Form_Load();
    EXPECT_EQ(dialer.entryName, "DSL");
    EXPECT_THAT(Lines(),
                ElementsAre("Vellicord v1.0 started", "The phone book's service is not running",
                            "ADSL connection disconnected", "Attempting to connect to DSL",
                            "Unable to connect to DSL"));
    // The next attempt is two minutes after the refused dial.
    EXPECT_EQ(vellicord.State().NextAttemptTime, AddMinutes(clock.Now(), 2));
    EXPECT_TRUE(timer.Enabled());
    // Unlike the accepted dial in the table, the refused one leaves the timer on and Paused clear.
    EXPECT_FALSE(view.paused);

    // The dialog closed while still waiting: not logged again.
    Forget();
    vellicord.Initialize(false);
    EXPECT_EQ(CountLines("The phone book's service is not running"), 0);
    EXPECT_EQ(dialer.entryName, "DSL");

    // Back, with the entry gone: checked as usual; gone again: logged again.
    dialer.unavailable.clear();
    // With the service back and DSL no longer listed, the usual missing-entry line appears.
    dialer.phoneBook = {"Office"};
    Forget();
    vellicord.Initialize(false);
    EXPECT_THAT(Lines(), ElementsAre("Dialup account 'DSL' not found!"));
    dialer.unavailable = "The phone book's service is not running";
    Forget();
    vellicord.Initialize(false);
    EXPECT_EQ(CountLines("The phone book's service is not running"), 1);
}

TEST_F(StartUpTest, ALiveLinkAtStartResetsCountersAndSchedule) {
    settings.Set("CurrentRebootCount", "2");
    dialer.state = connection_state::Connected;
    dialer.bytesReceived = 5000;
    dialer.bytesSent = 700;
    MonitorState& state = vellicord.State();
    // Zeroing all four times shows that Initialize sets each one rather than keeping an older
    // value.
    state.LogDay = state.HostCheckDue = state.DnsUpdateDue = state.NextAttemptTime = LocalTime{};
    vellicord.Initialize(true);
    // A live link resets the restart count to 0 and takes the current byte counters as the new
    // baseline.
    EXPECT_EQ(settings.GetSetting(section::Settings, "CurrentRebootCount"), "0");
    EXPECT_EQ(state.LastBytesIn, 5000);
    EXPECT_EQ(state.LastBytesOut, 700);
    for (LocalTime time :
         {state.LogDay, state.HostCheckDue, state.DnsUpdateDue, state.NextAttemptTime})
        EXPECT_EQ(time, clock.Now());
}

TEST_F(StartUpTest, TheMailOnALiveLinkGoesOnlyAtStartUpAndOnlyWhenSwitchedOn) {
    struct Case {
        bool SM;
        const char* sendEmail;
        int mails;
    };
    // Only the case with Initialize's argument true and SendEmail set to "1" sends mail.
    for (const Case c : {Case{true, "1", 1}, Case{true, "0", 0}, Case{false, "1", 0}}) {
        calls.clear();
        settings.Set("SendEmail", c.sendEmail);
        // The line is live on every pass, so only the two switches vary.
        dialer.state = connection_state::Connected;
        vellicord.Initialize(c.SM);
        EXPECT_EQ(CountCalls("sendemail"), c.mails) << c.SM << " " << c.sendEmail;
    }
}

TEST_F(StartUpTest, ANestedInitializeDuringItsWaitsDoesNothing) {
    dialer.state = connection_state::Connected;
    // VersionCheck runs inside Initialize on a live link, so calling Initialize from within it
    // tests re-entry.
    vellicord.Seams().VersionCheck = [this] {
        calls.push_back("VersionCheck");
        vellicord.Initialize(false);
    };
    vellicord.Initialize(true);
    // The nested call is ignored: one version check and one connected line. The line ends with a
    // space because no address was set on the dialer.
    EXPECT_EQ(CountCalls("VersionCheck"), 1);
    EXPECT_EQ(CountLines("ADSL connection connected "), 1);
    vellicord.Seams().VersionCheck = nullptr;
    vellicord.Initialize(false);
    // With the hook removed, a later Initialize runs in full, which shows the guard was released.
    EXPECT_EQ(CountLines("ADSL connection connected "), 2);
}

struct AutostartCase {
    const char* startWithWindows;  // nullptr: not stored
    std::string entryBefore;
    std::string entryAfter;
    int saves;
    int removals;
};

TEST_F(StartUpTest, TheStartUpEntryIsWrittenOnlyWhenItDiffersAndRemovedWhenOff) {
    // A missing StartWithWindows counts as on. The entry is written only when it differs from the
    // expected path, and a difference in case or a trailing space counts. Values "0" and "2" both
    // remove the entry.
    for (const AutostartCase& c : {
             AutostartCase{nullptr, "", "/usr/bin/vellicord", 1, 0},
             AutostartCase{"1", "/usr/bin/vellicord", "/usr/bin/vellicord", 0, 0},
             AutostartCase{"1", "/USR/bin/vellicord", "/usr/bin/vellicord", 1, 0},
             AutostartCase{"1", "/usr/bin/vellicord ", "/usr/bin/vellicord", 1, 0},
             AutostartCase{"0", "/usr/bin/vellicord", "", 0, 1},
             AutostartCase{"2", "/usr/bin/vellicord", "", 0, 1},
         }) {
        if (c.startWithWindows)
            settings.Set("StartWithWindows", c.startWithWindows);
        else
            settings.DeleteSetting(section::Settings, "StartWithWindows");
        autostart.entry = c.entryBefore;
        // One fixture runs every case, so the counters are reset on each pass.
        autostart.saves = autostart.removals = 0;
        vellicord.Initialize(true);
        SCOPED_TRACE(c.entryBefore);
        EXPECT_EQ(autostart.entry, c.entryAfter);
        EXPECT_EQ(autostart.saves, c.saves);
        EXPECT_EQ(autostart.removals, c.removals);
    }
}

TEST_F(StartUpTest, ConfigureStopsTheTimerOpensTheDialogAndHidesTheWindow) {
    StartConnected();
    // The double-click shows the window, so the test can see Configure hide it.
    vellicord.TrayArea1_DblClick();
    ASSERT_TRUE(view.visible);
    vellicord.Configure_Click();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_THAT(calls, ElementsAre("OpenConfiguration"));
    EXPECT_FALSE(view.visible);
    // Opening the dialog logs nothing.
    EXPECT_THAT(Lines(), IsEmpty());
}

}  // namespace
}  // namespace vellicord::testing

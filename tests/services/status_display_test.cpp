/*
 * Tests StatusDisplay::DisplayStatus. It reads the dialer's state, address and byte counters,
 * fills the five text panels of a recording view, sets the window and tray icons and the tip, and
 * keeps running In/Out totals in MonitorState. Each call adds the rise of each counter since the
 * reading remembered in LastBytesIn/LastBytesOut, then remembers the new reading, so totals span
 * reconnects. Errors in settings and counters go through the EventLog and are checked in the log
 * file and the unload counter.
 */
#include "services/status_display.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_notify_icon_shell.hpp"
#include "fakes/recording_status_view.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

// Bytes per Mb in the panels, 2^20, so 3 * kMegabyte shows as 3.0.
constexpr std::int64_t kMegabyte = 1048576;
using Panels = std::array<std::string, StatusView::kTextPanels>;

class StatusDisplayTest : public ::testing::Test {
  protected:
    // When connected and their switches are on, the two due times appear as hh:mm:ss in the DNS
    // and D.DNS panels.
    StatusDisplayTest() {
        log.SetUnloadRequest([this] { ++unloads; });
        // As the main window shows the tray icon at load.
        tray.SetIcon(IconPicture::LineDown);
        tray.SetVisible(true);
        state.HostCheckDue = MakeLocalTime(2026, 12, 5, 20, 51, 18);
        state.DnsUpdateDue = MakeLocalTime(2026, 12, 5, 7, 1, 9);
    }

    // The byte arguments become the counters the display reads.
    void Connect(std::int64_t received = 0, std::int64_t sent = 0) {
        dialer.state = connection_state::Connected;
        dialer.ipAddress = "10.0.0.2";
        dialer.bytesReceived = received;
        dialer.bytesSent = sent;
    }
    void Disconnect() {
        dialer.state = connection_state::Disconnected;
        dialer.ipAddress.clear();
    }
    std::string LogFile() { return files.Files()["/logs/VLK20261205.log"]; }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    MonitorState state;
    fakes::RecordingNotifyIconShell shell;
    TrayArea tray{shell, [] { return 0.5; }};
    fakes::RecordingStatusView view;
    StatusDisplay display{settings, log, dialer, state, tray, view};
    int unloads = 0;
};

TEST_F(StatusDisplayTest, DisconnectedShowsTheLineDownAndLeavesTheCountersAlone) {
    Disconnect();
    dialer.bytesReceived = 9 * kMegabyte;
    state.LastBytesIn = 5;
    settings.Set("CheckHost", "1");
    settings.Set("UpdateDtDNS", "1");
    display.DisplayStatus();

    // While disconnected the panels ignore both switches and show In/Out as a plain 0 with no
    // decimal. The third panel is labelled DtDNS instead of D.DNS.
    EXPECT_EQ(view.panels,
              (Panels{"IP: 0.0.0.0", "DNS: n/a", "DtDNS: n/a", "In: 0 Mb", "Out: 0 Mb"}));
    EXPECT_EQ(view.windowIcon, IconPicture::LineDown);
    EXPECT_EQ(shell.Shown()->hIcon, IconPicture::LineDown);
    EXPECT_EQ(shell.Shown()->szTip, "Vellicord - Disconnected");
    // The 9 Mb counter was not read into the totals: LastBytesIn keeps its 5.
    EXPECT_EQ(state.LastBytesIn, 5);
}

TEST_F(StatusDisplayTest, ConnectedShowsAddressSchedulesAndTotals) {
    Connect();
    settings.Set("CheckHost", "1");
    settings.Set("UpdateDtDNS", "1");
    display.DisplayStatus();

    EXPECT_EQ(view.panels, (Panels{"IP: 10.0.0.2", "DNS: 20:51:18", "D.DNS: 07:01:09", "In: 0.0 Mb",
                                   "Out: 0.0 Mb"}));
    EXPECT_EQ(view.windowIcon, IconPicture::LineUp);
    EXPECT_EQ(shell.Shown()->hIcon, IconPicture::LineUp);
    EXPECT_EQ(shell.Shown()->szTip, "Vellicord - Connected 10.0.0.2");
    EXPECT_EQ(unloads, 0);
}

TEST_F(StatusDisplayTest, SchedulesShowOnlyWhenTheirSwitchIsExactlyOne) {
    Connect();
    struct Case {
        const char* value;  // nullptr: not stored
        bool shown;
    };
    // The switch counts as on when its value reads as the number 1, so " 1.0 " qualifies; an
    // absent value, text and other numbers do not.
    for (const Case c :
         {Case{"1", true}, Case{" 1.0 ", true}, Case{nullptr, false}, Case{"0", false},
          Case{"True", false}, Case{"-1", false}, Case{"2", false}}) {
        // Both keys are deleted first so each case starts with nothing stored.
        settings.DeleteSetting(section::Settings, "CheckHost");
        settings.DeleteSetting(section::Settings, "UpdateDtDNS");
        if (c.value != nullptr) {
            settings.Set("CheckHost", c.value);
            settings.Set("UpdateDtDNS", c.value);
        }
        display.DisplayStatus();
        const std::string value = c.value ? c.value : "(absent)";
        EXPECT_EQ(view.panels[1], c.shown ? "DNS: 20:51:18" : "DNS: n/a") << value;
        EXPECT_EQ(view.panels[2], c.shown ? "D.DNS: 07:01:09" : "D.DNS: n/a") << value;
    }
}

// In reads 3 Mb against 1 Mb remembered and adds 2.0; Out reads 3 Mb against 3 Mb and adds 0.0.
// The reading becomes the new remembered value.
TEST_F(StatusDisplayTest, CounterOfThreeMegabytesAgainstOneRememberedAddsTwo) {
    Connect(3 * kMegabyte, 3 * kMegabyte);
    state.LastBytesIn = kMegabyte;
    state.LastBytesOut = 3 * kMegabyte;
    display.DisplayStatus();
    EXPECT_EQ(view.panels[3], "In: 2.0 Mb");
    EXPECT_EQ(view.panels[4], "Out: 0.0 Mb");
    EXPECT_EQ(state.LastBytesIn, 3 * kMegabyte);
}

TEST_F(StatusDisplayTest, TotalsRoundToOneDecimal) {
    struct Case {
        std::int64_t bytes;
        const char* shown;
    };
    // A fresh MonitorState and display for each case start the total at zero, so the panel shows
    // exactly the case's bytes. 0.25 shows as 0.3, so halves round up. The last case, 5 * 2^40
    // bytes, is 5242880 Mb and needs more than 32 bits.
    for (const Case c : {Case{0, "0.0"}, Case{kMegabyte / 25, "0.0"},  // 0.04
                         Case{kMegabyte / 20 + 1, "0.1"},              // just over 0.05
                         Case{kMegabyte / 4, "0.3"},                   // 0.25 exactly
                         Case{kMegabyte * 126 / 100, "1.3"},           // 1.26
                         Case{kMegabyte * 123456 / 10, "12345.6"},     // 12345.6
                         Case{std::int64_t{5} << 40, "5242880.0"}}) {  // 5 TiB, past 32 bits
        MonitorState fresh;
        StatusDisplay first{settings, log, dialer, fresh, tray, view};
        Connect(c.bytes, 0);
        first.DisplayStatus();
        EXPECT_EQ(view.panels[3], std::string("In: ") + c.shown + " Mb") << c.bytes;
    }
}

TEST_F(StatusDisplayTest, TotalsSurviveAReconnectAndSkipTheCounterThatWentBack) {
    // The first reading, against zero remembered, adds 1 Mb in and 2 Mb out; the second adds 2 and
    // 2, giving 3.0 and 4.0.
    Connect(kMegabyte, 2 * kMegabyte);
    display.DisplayStatus();
    dialer.bytesReceived = 3 * kMegabyte;
    dialer.bytesSent = 4 * kMegabyte;
    display.DisplayStatus();
    EXPECT_EQ(view.panels[3], "In: 3.0 Mb");
    EXPECT_EQ(view.panels[4], "Out: 4.0 Mb");

    Disconnect();
    display.DisplayStatus();
    EXPECT_EQ(view.panels[3], "In: 0 Mb");

    // The new connection's counters start again below the remembered ones.
    Connect(kMegabyte / 2, kMegabyte / 2);
    // Readings of 0.5 Mb are below the remembered 3 and 4 Mb, so nothing is added, but 0.5 Mb
    // becomes the remembered reading.
    display.DisplayStatus();
    EXPECT_EQ(view.panels[3], "In: 3.0 Mb");
    EXPECT_EQ(view.panels[4], "Out: 4.0 Mb");

    // 2.5 Mb against the remembered 0.5 Mb adds 2.0, taking In to 5.0; Out still reads 0.5 Mb, so
    // it stays at 4.0.
    dialer.bytesReceived = kMegabyte / 2 + 2 * kMegabyte;
    display.DisplayStatus();
    EXPECT_EQ(view.panels[3], "In: 5.0 Mb");
    EXPECT_EQ(view.panels[4], "Out: 4.0 Mb");
}

// Traffic goes on while the counters are read.
class BusyDialer : public fakes::FakeDialer {
  public:
    // Each call reports 1 Mb more than the last, so reading the counter twice in one display would
    // make the total and the remembered reading differ.
    std::int64_t BytesReceived() const override { return received += kMegabyte; }
    mutable std::int64_t received = 0;
};

TEST_F(StatusDisplayTest, EveryByteTheCounterReportedIsCounted) {
    BusyDialer busy;
    busy.state = connection_state::Connected;
    StatusDisplay busyDisplay{settings, log, busy, state, tray, view};
    // Three displays with one reading each, 1, 2 and 3 Mb, add up to 3.0.
    for (int i = 0; i < 3; ++i)
        busyDisplay.DisplayStatus();
    // The remembered counter is the reading that was counted, not a later one.
    EXPECT_EQ(state.LastBytesIn, 3.0 * kMegabyte);
    EXPECT_EQ(view.panels[3], "In: 3.0 Mb");
}

TEST_F(StatusDisplayTest, ABadSwitchEndsTheProgramUnderItsLabel) {
    Connect();
    // A switch value that cannot be read as a number is logged under the DisplayStatus label and
    // requests one unload.
    settings.Set("CheckHost", "yes");
    display.DisplayStatus();
    EXPECT_NE(LogFile().find("DisplayStatus:13 Type mismatch"), std::string::npos) << LogFile();
    EXPECT_EQ(unloads, 1);
}

// Both counter reads throw: the received one with its own text, the sent one with only an error
// number, whose standard text is logged.
class FailingDialer : public fakes::FakeDialer {
  public:
    std::int64_t BytesReceived() const override {
        throw RunTimeError(ErrorNumber::PathFileAccessError, "statistics unreadable");
    }
    std::int64_t BytesSent() const override { throw RunTimeError(ErrorNumber::Overflow); }
};

TEST_F(StatusDisplayTest, CounterErrorsAreTrappedUnderTheirOwnLabels) {
    FailingDialer failing;
    failing.state = connection_state::Connected;
    StatusDisplay failingDisplay{settings, log, failing, state, tray, view};
    // Each failure is logged under its own label and the display still completes; the failed In
    // counter adds nothing, so its panel shows 0.0.
    failingDisplay.DisplayStatus();
    EXPECT_NE(LogFile().find("GetBytesIn:75 statistics unreadable"), std::string::npos)
        << LogFile();
    EXPECT_NE(LogFile().find("GetBytesOut:6 Overflow"), std::string::npos) << LogFile();
    EXPECT_EQ(view.panels[3], "In: 0.0 Mb");
}

}  // namespace
}  // namespace vellicord

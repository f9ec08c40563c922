/*
 * Tests the adapter that maps shell notify-icon records (add, modify and delete, each with flags)
 * onto one QSystemTrayIcon. It also turns the icon's activations into mouse messages for the
 * registered events. A record is accepted only when its size and window handle match the shell
 * and, once an icon is shown, its id matches that icon. Each field is applied only when its flag
 * is set. The last test puts TrayArea over the shell: the tip is trimmed, and destroying the
 * control hides the icon.
 */
#include "platform/widgets/qt_notify_icon_shell.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/recording_tray_area_events.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {
namespace {

using namespace notify_icon;

// Keeps every message the shell forwards, in the order it arrives.
class RecordingMessages : public NotifyIconEvents {
  public:
    void ShellMessage(std::uint32_t message) override { messages.push_back(message); }
    std::vector<std::uint32_t> messages;
};

class QtNotifyIconShellTest : public ::testing::Test {
  protected:
    // Events are registered before any test body runs, so every forwarded message reaches the
    // recorder.
    QtNotifyIconShellTest() { shell.SetEvents(&events); }

    // Builds a record naming this shell's window, id 4711 and callback WM_MOUSEMOVE; cbSize keeps
    // its default, which the shell accepts.
    NotifyIconData Record(std::uint32_t flags, std::string tip = "") const {
        NotifyIconData record;
        record.hWnd = shell.WindowHandle();
        record.uID = 4711;
        record.uFlags = flags;
        record.uCallbackMessage = WM_MOUSEMOVE;
        record.hIcon = IconPicture::LineDown;
        record.szTip = std::move(tip);
        return record;
    }
    QSystemTrayIcon& Icon() { return shell.TrayIcon(); }

    QtNotifyIconShell shell;
    RecordingMessages events;
};

TEST_F(QtNotifyIconShellTest, AddModifyAndDeleteShowChangeAndHideTheIcon) {
    ASSERT_TRUE(shell.Add(Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "Vellicord - Disconnected")));
    EXPECT_TRUE(Icon().isVisible());
    EXPECT_FALSE(Icon().icon().isNull());
    EXPECT_EQ(Icon().toolTip(), "Vellicord - Disconnected");

    NotifyIconData change = Record(NIF_TIP, "Vellicord - Connected 10.0.0.2");
    change.hIcon = IconPicture::None;  // not looked at without NIF_ICON
    ASSERT_TRUE(shell.Modify(change));
    EXPECT_EQ(Icon().toolTip(), "Vellicord - Connected 10.0.0.2");
    EXPECT_FALSE(Icon().icon().isNull());

    ASSERT_TRUE(shell.Delete(Record(0)));
    EXPECT_FALSE(Icon().isVisible());
}

TEST_F(QtNotifyIconShellTest, AnAddSetsOnlyTheFieldsItsFlagsName) {
    ASSERT_TRUE(shell.Add(Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "old tip")));
    ASSERT_TRUE(shell.Delete(Record(0)));
    ASSERT_TRUE(shell.Add(Record(NIF_MESSAGE | NIF_ICON)));
    // A tip set before the delete does not carry over to an add without NIF_TIP.
    EXPECT_EQ(Icon().toolTip(), "");
}

TEST_F(QtNotifyIconShellTest, RefusesWhatDoesNotNameTheShownIcon) {
    EXPECT_FALSE(shell.Modify(Record(NIF_TIP, "not there"))) << "nothing is shown yet";
    EXPECT_FALSE(shell.Delete(Record(0)));
    EXPECT_EQ(Icon().toolTip(), "");

    NotifyIconData wrongSize = Record(NIF_ICON);
    // A size other than the one the shell expects, or another window's handle, makes Add fail and
    // leaves the icon hidden.
    wrongSize.cbSize = 504;
    NotifyIconData otherWindow = Record(NIF_ICON);
    otherWindow.hWnd = shell.WindowHandle() + 1;
    EXPECT_FALSE(shell.Add(wrongSize));
    EXPECT_FALSE(shell.Add(otherWindow));
    EXPECT_FALSE(Icon().isVisible());

    ASSERT_TRUE(shell.Add(Record(NIF_ICON)));
    // While an icon is shown, a second add with the same id is refused.
    EXPECT_FALSE(shell.Add(Record(NIF_ICON))) << "one icon at a time";
    NotifyIconData otherId = Record(NIF_TIP, "x");
    otherId.uID = 4712;
    EXPECT_FALSE(shell.Modify(otherId));
    EXPECT_FALSE(shell.Delete(otherId));
    EXPECT_TRUE(Icon().isVisible());
}

// Offscreen the icon has no place on the screen, like an item that a
// StatusNotifierItem host draws: its one activation counts as a double-click.
// (An icon docked in an X tray is in tray_host_test.)
TEST_F(QtNotifyIconShellTest, ActivationReasonsBecomeMouseMessages) {
    // Each activation reason expands into the listed messages, in order; Unknown sends none.
    const std::vector<std::pair<QSystemTrayIcon::ActivationReason, std::vector<std::uint32_t>>>
        table = {
            {QSystemTrayIcon::Trigger, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}},
            {QSystemTrayIcon::DoubleClick, {WM_LBUTTONDBLCLK}},
            {QSystemTrayIcon::Context, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
            {QSystemTrayIcon::MiddleClick, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
            {QSystemTrayIcon::Unknown, {}},
        };
    ASSERT_TRUE(shell.Add(Record(NIF_MESSAGE | NIF_ICON)));
    for (const auto& [reason, messages] : table) {
        events.messages.clear();
        // Emitting the signal reaches the shell's handler directly, as an activation from a host
        // would.
        emit Icon().activated(reason);
        EXPECT_EQ(events.messages, messages) << "reason " << reason;
    }
}

TEST_F(QtNotifyIconShellTest, MessagesComeOnlyForAShownIconAddedWithNifMessage) {
    // Activations before any add, after an add without NIF_MESSAGE, and after a delete all send
    // nothing.
    emit Icon().activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(shell.Add(Record(NIF_ICON)));
    emit Icon().activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(shell.Delete(Record(0)));
    ASSERT_TRUE(shell.Add(Record(NIF_MESSAGE | NIF_ICON)));
    ASSERT_TRUE(shell.Delete(Record(0)));
    emit Icon().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(QtNotifyIconShellTest, TrayAreaShowsItsIconAndTakesAHostActivationForADoubleClick) {
    fakes::RecordingTrayAreaEvents host;
    {
        // The control lives in this block, so its destructor runs before the visibility check
        // after it.
        TrayArea tray(shell, TrayArea::DefaultRandomSource());
        tray.SetEvents(&host);
        tray.SetIcon(IconPicture::LineDown);
        tray.SetToolTip("  Vellicord - Disconnected ");
        tray.SetVisible(true);
        EXPECT_TRUE(Icon().isVisible());
        EXPECT_EQ(Icon().toolTip(), "Vellicord - Disconnected");

        emit Icon().activated(QSystemTrayIcon::Trigger);
        // The single Trigger reaches the host as TrayArea's left press, release and DblClick.
        EXPECT_EQ(host.raised, (std::vector<std::string>{"MouseDown 1", "MouseUp 1", "DblClick"}));
    }
    EXPECT_FALSE(Icon().isVisible()) << "the ended control leaves no icon behind";
}

}  // namespace
}  // namespace vellicord

/*
 * Checks the form's window commands against a fixture of fakes: Paused, Hide, the close box, the
 * tray double click and Shutdown. Each test drives the form through its click or unload handlers,
 * then reads the fake view's state and visibility, the fake timer, the message box fake, the
 * application's quit count and the logged lines. StartConnected puts the form into a connected,
 * running state before most of the checks. Shutdown and an unload in AppWindows mode end the
 * program exactly once, and later ticks, unloads and errors change nothing.
 */
#include <gmock/gmock.h>

#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowCommandsTest : public MonitorFixture {};

TEST_F(WindowCommandsTest, PausedTogglesTheTimerAgainstTheMark) {
    // StartConnected leaves the monitor cycle running, so the first Paused click stops it. Pausing
    // and resuming log nothing.
    StartConnected();
    ASSERT_TRUE(timer.Enabled());
    vellicord.Paused_Click();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(view.paused);
    vellicord.Paused_Click();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(view.paused);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(WindowCommandsTest, PausedWhileADialRunsResumesTheCycleAndTheOutcomeStillArrives) {
    // Starting a dial leaves the form paused. Resuming while the dial runs restarts the timer, and
    // the connect event that comes afterwards is still logged and resets ConnectAttempts to 0.
    vellicord.ConnectRasEntry();
    ASSERT_TRUE(view.paused);
    vellicord.Paused_Click();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(view.paused);
    dialer.RaiseConnect("10.0.0.3");
    EXPECT_THAT(Lines(), ElementsAre("ADSL connection connected 10.0.0.3"));
    EXPECT_EQ(vellicord.State().ConnectAttempts, 0);
}

TEST_F(WindowCommandsTest, MinimisingByAnyMeansHidesAndOnlyTheTrayBringsTheWindowBack) {
    vellicord.TrayArea1_DblClick();
    EXPECT_EQ(view.state, WindowState::Normal);
    EXPECT_TRUE(view.visible);
    vellicord.Hide_Click();
    EXPECT_EQ(view.state, WindowState::Minimized);
    EXPECT_FALSE(view.visible);

    vellicord.TrayArea1_DblClick();
    // A minimise that comes from the view's own state change also hides the window, not only the
    // Hide command.
    view.SetWindowState(WindowState::Minimized);  // the user minimises it
    EXPECT_FALSE(view.visible);
}

TEST_F(WindowCommandsTest, TheCloseBoxOnlyHidesTheWindow) {
    StartConnected();
    vellicord.TrayArea1_DblClick();
    bool cancel = false;
    // FormControlMenu is the close box: QueryUnload asks to cancel, and Unload in that mode only
    // puts the window away, keeping the tray icon and the timer.
    vellicord.Form_QueryUnload(cancel, UnloadMode::FormControlMenu);
    EXPECT_TRUE(cancel);
    vellicord.Unload(UnloadMode::FormControlMenu);
    EXPECT_FALSE(vellicord.Unloaded());
    EXPECT_EQ(view.state, WindowState::Minimized);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(view.trayVisible);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(application.quits, 0);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(WindowCommandsTest, AnsweringNoToShutdownChangesNothing) {
    StartConnected();
    vellicord.Paused_Click();
    messageBox.answer = MessageBoxAnswer::No;
    vellicord.Shutdown_Click();
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Shutdown Vellicord ?");
    EXPECT_EQ(messageBox.shown[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(messageBox.shown[0].icon, MessageBoxIcon::Critical);
    EXPECT_FALSE(vellicord.Unloaded());
    EXPECT_TRUE(view.paused);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(view.trayVisible);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(WindowCommandsTest, ShutdownLogsTheStopLinesRemovesTheTrayIconAndEnds) {
    StartConnected();
    clock.Set(MakeLocalTime(2026, 12, 7, 9, 5, 3));
    messageBox.answer = MessageBoxAnswer::Yes;
    vellicord.Shutdown_Click();
    EXPECT_THAT(Lines(),
                ElementsAre("Vellicord v1.0 stopped 07/12/2026 09:05:03", std::string(76, '-')));
    EXPECT_FALSE(view.trayVisible);
    EXPECT_EQ(application.quits, 1);
    // Shutting down does not hang up the line.
    EXPECT_EQ(dialer.hangUps, 0);

    // An ending program acts on nothing more, and unloads once.
    dialer.state = connection_state::NoConnection;
    settings.Set("KeepConnected", "1");
    Tick();
    vellicord.Unload(UnloadMode::AppWindows);
    log.FatalError("late");
    EXPECT_EQ(dialer.dials, 0);
    EXPECT_EQ(application.quits, 1);
    EXPECT_EQ(CountLines(std::string(76, '-')), 1);
}

TEST_F(WindowCommandsTest, TheSessionEndingUnloadsToo) {
    StartConnected();
    // Unloading in AppWindows mode skips the question and ends at once, with one quit and one
    // separator line.
    vellicord.Unload(UnloadMode::AppWindows);
    EXPECT_TRUE(vellicord.Unloaded());
    EXPECT_EQ(application.quits, 1);
    EXPECT_EQ(CountLines(std::string(76, '-')), 1);
}

}  // namespace
}  // namespace vellicord::testing

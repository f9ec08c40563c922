// The main window over the real form and fakes, offscreen; controls are found
// by their names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "eventlog/event_log.hpp"
#include "fakes/fake_application.hpp"
#include "fakes/fake_autostart.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/fake_single_instance.hpp"
#include "fakes/fake_speaker.hpp"
#include "fakes/fake_system_restart.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_notify_icon_shell.hpp"
#include "monitor/ui/main_window.hpp"
#include "monitor/vellicord.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;

// Plain colours stand for the two pictures.
QIcon TestIcon(IconPicture picture) {
    // None maps to a null icon, so a cleared picture can be told apart from either colour.
    if (picture == IconPicture::None)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(picture == IconPicture::LineUp ? Qt::green : Qt::red);
    return QIcon(pixmap);
}

// Reads only the top-left pixel, which is enough because TestIcon fills the whole pixmap with one
// colour.
QColor IconColour(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().pixelColor(0, 0);
}

class MainWindowTest : public ::testing::Test {
  protected:
    // The phone entry named in the settings is also in the fake dialer's phone book.
    // OpenConfiguration is replaced by a counter so Configure can be checked without a dialog.
    // SetForm runs before Form_Load so that what the form does on load already reaches this
    // window.
    MainWindowTest() {
        settings.Set("FirstRun", "0");
        settings.Set("PhoneEntry", "DSL");
        dialer.phoneBook = {"DSL"};
        form.Seams().OpenConfiguration = [this] { ++configurations; };
        window.SetForm(&form);
        form.Form_Load();
    }
    // form is declared after window and is therefore destroyed first; detaching it here stops the
    // window from pointing at a destroyed form.
    ~MainWindowTest() override { window.SetForm(nullptr); }

    QAction* Action(const char* name) { return window.findChild<QAction*>(name); }
    // The six status panels are QLabels named Panel1 to Panel6 inside the status bar named
    // StatusBar1.
    QLabel* Panel(int number) {
        return window.findChild<QStatusBar*>("StatusBar1")
            ->findChild<QLabel*>(QStringLiteral("Panel%1").arg(number));
    }
    QListWidget* LogViewer() { return window.findChild<QListWidget*>("LogViewer"); }
    // A left double click is raised on the recording shell, which the TrayArea passes on just as
    // it would a real tray click.
    void DoubleClickTray() { shell.Raise(notify_icon::WM_LBUTTONDBLCLK); }
    // Shown means visible and not minimised; HiddenAway, the state of a window put away, means
    // hidden and minimised together.
    bool Shown() const {
        return window.isVisible() && !window.windowState().testFlag(Qt::WindowMinimized);
    }
    bool HiddenAway() const {
        return !window.isVisible() && window.windowState().testFlag(Qt::WindowMinimized);
    }
    // fromEnd counts back from the newest line, where 0 is the last one; substr(20) drops the
    // 20-character prefix that comes before each message.
    std::string LastLogLine(int fromEnd = 0) {
        const auto& lines = log.Window().Lines();
        return lines[lines.size() - 1 - fromEnd].substr(20);
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    // The clock starts one second before 12:01, so the clock panel test can roll the minute over
    // with a single AdvanceSeconds(1).
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 5, 12, 0, 59)};
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    fakes::FakeApplication application;
    fakes::FakeAutostart autostart;
    fakes::FakeSingleInstance singleInstance;
    fakes::FakeSystemRestart systemRestart;
    fakes::FakeSpeaker speaker;
    fakes::FakeMessageBox messageBox;
    fakes::RecordingNotifyIconShell shell;
    TrayArea tray{shell, [] { return 0.5; }};
    MainWindow window{log.Window(), tray, clock, TestIcon};
    // The form drives this MainWindow as its window port, while every other port is a fake the
    // tests can inspect.
    Vellicord form{MonitorPorts{settings, log, clock, dialer, timer, window, application, autostart,
                                singleInstance, systemRestart, speaker, messageBox}};
    int configurations = 0;
};

TEST_F(MainWindowTest, HistoryOpensWhatTheProgramGaveIt) {
    int opened = 0;
    window.SetHistoryCommand([&] { ++opened; });
    window.findChild<QAction*>("History")->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowTest, OffersTheFourCommandsHistoryAndSixPanelsByName) {
    struct Command {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        bool checkable;
    };
    // The order matters: each entry is compared with the Options menu action at the same index.
    // Only Paused is checkable, and History has no shortcut.
    const Command commands[] = {
        {"Paused", "Paused", QKeySequence(Qt::CTRL | Qt::Key_P), true},
        {"Configure", "Configure", QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {"History", "History…", QKeySequence(), false},
        {"Hide", "Hide", QKeySequence(Qt::CTRL | Qt::Key_H), false},
        {"Shutdown", "Shutdown", QKeySequence(Qt::CTRL | Qt::Key_S), false}};
    auto* options = window.findChild<QMenu*>("Options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->title(), "&Options");
    ASSERT_EQ(options->actions().size(), 5);
    for (std::size_t index = 0; index < std::size(commands); ++index) {
        const Command& command = commands[index];
        SCOPED_TRACE(command.name);
        QAction* action = options->actions()[static_cast<int>(index)];
        EXPECT_EQ(action->objectName(), command.name);
        EXPECT_EQ(action->text(), QString::fromUtf8(command.text));
        EXPECT_EQ(action->shortcut(), command.shortcut);
        EXPECT_EQ(action->isCheckable(), command.checkable);
    }
    ASSERT_NE(LogViewer(), nullptr);
    for (int number = 1; number <= 6; ++number)
        EXPECT_NE(Panel(number), nullptr) << "Panel" << number;
}

TEST_F(MainWindowTest, StartsHiddenAndMinimisedOutOfTheTaskBarWithOnlyTheTrayIcon) {
    // Form_Load leaves the window as a Tool window, which keeps it out of the task bar, and shows
    // only the tray icon, with the line-down picture.
    EXPECT_TRUE(HiddenAway());
    EXPECT_EQ(window.windowTitle(), "Vellicord v1.0");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    ASSERT_TRUE(shell.Shown().has_value());
    EXPECT_EQ(shell.Shown()->hIcon, IconPicture::LineDown);
    // The line is down and Autodial is off: monitoring waits, paused.
    EXPECT_TRUE(Action("Paused")->isChecked());
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(MainWindowTest, PausedResumesAndStopsTheMonitorCycle) {
    Action("Paused")->trigger();
    EXPECT_FALSE(Action("Paused")->isChecked());
    EXPECT_TRUE(timer.Enabled());
    Action("Paused")->trigger();
    EXPECT_TRUE(Action("Paused")->isChecked());
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(MainWindowTest, TrayDoubleClickShowsTheWindowAndHideOrTheCloseBoxPutsItAway) {
    DoubleClickTray();
    EXPECT_TRUE(Shown());
    Action("Hide")->trigger();
    EXPECT_TRUE(HiddenAway());

    DoubleClickTray();
    ASSERT_TRUE(Shown());
    // Closing the window takes the same path as Hide: the form is not unloaded and the application
    // does not quit.
    window.close();
    EXPECT_TRUE(HiddenAway());
    EXPECT_FALSE(form.Unloaded());
    EXPECT_EQ(application.quits, 0);
}

TEST_F(MainWindowTest, ShutdownEndsTheProgramOnlyWhenTheUserSaysYes) {
    // The message box fake has no Yes answer set yet, so the first Shutdown must leave the paused
    // mark and the tray icon as they were.
    Action("Shutdown")->trigger();
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Shutdown Vellicord ?");
    EXPECT_EQ(messageBox.shown[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(messageBox.shown[0].icon, MessageBoxIcon::Critical);
    EXPECT_FALSE(form.Unloaded());
    EXPECT_TRUE(Action("Paused")->isChecked());
    EXPECT_TRUE(shell.Shown().has_value());

    messageBox.answer = MessageBoxAnswer::Yes;
    Action("Shutdown")->trigger();
    EXPECT_TRUE(form.Unloaded());
    EXPECT_EQ(application.quits, 1);
    EXPECT_FALSE(shell.Shown().has_value());
    // The stop line comes before a separator of 76 dashes, and the list view's last item must
    // match the last line of the log model.
    EXPECT_EQ(LastLogLine(), std::string(76, '-'));
    EXPECT_EQ(LastLogLine(1), "Vellicord v1.0 stopped 05/12/2026 12:00:59");
    EXPECT_EQ(LogViewer()->item(LogViewer()->count() - 1)->text().toStdString(),
              log.Window().Lines().back());
}

TEST_F(MainWindowTest, ConfigureStopsTheMonitorAndPutsTheWindowAway) {
    DoubleClickTray();
    // Paused is unticked first, so the timer is running and Configure can be seen to stop it.
    Action("Paused")->trigger();
    ASSERT_TRUE(timer.Enabled());
    Action("Configure")->trigger();
    EXPECT_EQ(configurations, 1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(window.isVisible());
}

// Ctrl+C and Ctrl+S belong to the main window only while it is the active
// one; in any other window they keep their usual meaning.
TEST_F(MainWindowTest, ShortcutsActOnlyInTheActiveMainWindow) {
    DoubleClickTray();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Ctrl+P works here because the main window is the active one.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(Action("Paused")->isChecked());
    EXPECT_TRUE(timer.Enabled());

    // Another active window with selected text takes Ctrl+C and Ctrl+S for itself, so neither
    // Configure nor the Shutdown question must fire, and the timer keeps running.
    QLineEdit other;
    other.setText(QStringLiteral("10.0.0.2"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.selectAll();
    QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(configurations, 0);
    EXPECT_TRUE(messageBox.shown.empty());
    EXPECT_TRUE(timer.Enabled());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(configurations, 1);
}

TEST_F(MainWindowTest, AltOOpensTheOptionsMenu) {
    DoubleClickTray();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The Options menu title has an ampersand before its O, so Alt+O opens it.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window.findChild<QMenu*>("Options")->isVisible(); }, 2000));
}

TEST_F(MainWindowTest, TrayMenuDrivesTheWindowCommandsAndFollowsThePausedMark) {
    QMenu* menu = window.TrayMenu();
    QStringList captions;
    for (const QAction* entry : menu->actions())
        captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    // Show, Paused, Configure and History come above a separator, and Shutdown comes last.
    EXPECT_EQ(captions, QStringList({"Show Vellicord", "Paused", "Configure\u2026", "History\u2026",
                                     "-", "Shutdown"}));
    QAction* paused = window.findChild<QAction*>("TrayPaused");
    ASSERT_NE(paused, nullptr);
    EXPECT_TRUE(paused->isCheckable());
    EXPECT_TRUE(paused->isChecked());

    // Ticking in either menu moves both marks and the timer together, so the tray entry and the
    // window action stay in step.
    paused->trigger();
    EXPECT_FALSE(paused->isChecked());
    EXPECT_FALSE(Action("Paused")->isChecked());
    EXPECT_TRUE(timer.Enabled());
    Action("Paused")->trigger();
    EXPECT_TRUE(paused->isChecked());
    EXPECT_FALSE(timer.Enabled());

    window.findChild<QAction*>("TrayShow")->trigger();
    EXPECT_TRUE(Shown());
    int histories = 0;
    window.SetHistoryCommand([&] { ++histories; });
    window.findChild<QAction*>("TrayHistory")->trigger();
    EXPECT_EQ(histories, 1);
    window.findChild<QAction*>("TrayConfigure")->trigger();
    EXPECT_EQ(configurations, 1);
    EXPECT_FALSE(window.isVisible());

    // A command offered later goes above the separator, Shutdown stays last.
    QAction extra(QStringLiteral("Extra"));
    extra.setObjectName(QStringLiteral("Extra"));
    window.OfferInTrayMenu(&extra, QStringLiteral("Extra\u2026"));
    // The four commands above the separator take indices 0 to 3, so the new entry sits at 4 and
    // the separator moves down below it.
    EXPECT_EQ(menu->actions().at(4)->text(), "Extra\u2026");
    EXPECT_EQ(menu->actions().last()->text(), "Shutdown");

    messageBox.answer = MessageBoxAnswer::Yes;
    window.findChild<QAction*>("TrayShutdown")->trigger();
    // The tray's Shutdown goes through the same confirmation, asked once, before it unloads.
    EXPECT_EQ(messageBox.shown.size(), 1u);
    EXPECT_TRUE(form.Unloaded());
}

TEST_F(MainWindowTest, WithoutATrayTheWindowStaysInTheTaskBarWhenPutAway) {
    // ShowInTaskBar drops the Tool flag; after that, Hide and Configure only minimise the window,
    // which stays visible, and a tray double click restores it.
    window.ShowInTaskBar();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Tool));
    for (QAction* putAway : {Action("Hide"), Action("Configure")}) {
        SCOPED_TRACE(putAway->objectName().toStdString());
        putAway->trigger();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isMinimized());
        DoubleClickTray();
        EXPECT_TRUE(Shown());
    }
}

TEST_F(MainWindowTest, LogViewerWrapsALongLineAndShowsItWholeInItsTooltip) {
    const std::string line(40, 'x');
    // The message is 26 + 40 + 1 + 40 = 107 characters. In a 300-pixel window it must wrap onto at
    // least two text lines rather than run past the viewport, and its tooltip holds the whole
    // text.
    log.Log("Using the simulated line: " + line + " " + line);
    DoubleClickTray();
    window.resize(300, 300);
    QApplication::processEvents();
    const int last = LogViewer()->count() - 1;
    QListWidgetItem* item = LogViewer()->item(last);
    EXPECT_EQ(item->toolTip(), item->text());
    const QRect place = LogViewer()->visualItemRect(item);
    EXPECT_LE(place.right(), LogViewer()->viewport()->width());
    EXPECT_GE(place.height(), 2 * LogViewer()->fontMetrics().height());
}

TEST_F(MainWindowTest, LogViewerFollowsTheLogWindowModel) {
    const auto before = log.Window().Lines().size();
    // Writing kCapacity + 1 - before lines makes kCapacity + 1 lines in all. For example, with 3
    // lines already there and a capacity of 100, 98 are written, and 101 is cut back to 100,
    // dropping the oldest.
    for (std::size_t n = 1; n <= LogWindow::kCapacity + 1 - before; ++n)
        log.Log("line " + std::to_string(n));
    const auto& lines = log.Window().Lines();
    ASSERT_EQ(lines.size(), LogWindow::kCapacity);
    ASSERT_EQ(LogViewer()->count(), static_cast<int>(LogWindow::kCapacity));
    for (int row = 0; row < LogViewer()->count(); ++row)
        EXPECT_EQ(LogViewer()->item(row)->text().toStdString(), lines[row]) << "row " << row;
    // The first line written since the start has dropped off the top.
    EXPECT_NE(LogViewer()->item(0)->text().toStdString().substr(20), "Vellicord v1.0 started");
}

// A hidden list is not scrolled at each line; the newest line is in view all
// the same once the window shows, and stays so as lines come while it shows.
TEST_F(MainWindowTest, LogViewerShowsTheNewestLineWhetherLoggedHiddenOrShown) {
    // The newest item counts as in view when its bottom-left corner is inside the viewport;
    // processEvents lets pending layout and scrolling finish first.
    const auto newestInView = [this] {
        QApplication::processEvents();
        QListWidgetItem* newest = LogViewer()->item(LogViewer()->count() - 1);
        return LogViewer()->viewport()->rect().contains(
            LogViewer()->visualItemRect(newest).bottomLeft());
    };
    for (std::size_t n = 1; n <= LogWindow::kCapacity; ++n)
        log.Log("hidden " + std::to_string(n));
    // Room for a few of the lines only.
    window.resize(400, 150);
    DoubleClickTray();
    EXPECT_TRUE(newestInView());
    for (int n = 1; n <= 5; ++n)
        log.Log("shown " + std::to_string(n));
    EXPECT_TRUE(newestInView());
}

TEST_F(MainWindowTest, LogViewerShowsWhatWasLoggedBeforeIt) {
    // A window created after lines were logged must fill its list from the model's current lines,
    // not only from lines logged later.
    window.SetForm(nullptr);
    MainWindow second(log.Window(), tray, clock, TestIcon);
    auto* viewer = second.findChild<QListWidget*>("LogViewer");
    ASSERT_EQ(viewer->count(), static_cast<int>(log.Window().Lines().size()));
    EXPECT_EQ(viewer->item(0)->text().toStdString(), log.Window().Lines().front());
}

TEST_F(MainWindowTest, ClockPanelTicksOnlyWhileTheWindowIsShown) {
    // Any active QTimer under the window counts as the clock ticking, so while the window is
    // hidden none may run.
    const auto clockTimersIdle = [this] {
        for (const QTimer* timer : window.findChildren<QTimer*>()) {
            if (timer->isActive())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(clockTimersIdle());
    DoubleClickTray();
    // Let the window system's own show event pass before the clock moves.
    QTest::qWait(50);
    // Panel 6 shows hours and minutes: 12:00:59 reads 12:00, and one second later it reads 12:01.
    EXPECT_EQ(Panel(6)->text(), "12:00");
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Panel(6)->text() == "12:01"; }, 3000));

    Action("Hide")->trigger();
    EXPECT_TRUE(clockTimersIdle());
    // While the window is hidden, the panel keeps its old text through a wait of 1.5 s; it moves
    // to 12:02 as soon as the window is shown.
    clock.AdvanceMinutes(1);
    QTest::qWait(1500);
    EXPECT_EQ(Panel(6)->text(), "12:01");
    DoubleClickTray();
    EXPECT_EQ(Panel(6)->text(), "12:02");
}

TEST_F(MainWindowTest, StatusViewFillsTheFivePanelsAndTheWindowIcon) {
    // The window is used through its StatusView interface. Text panels are numbered 1 to
    // kTextPanels, and 0 or 6 throws, which leaves panel 6, the clock, unchanged.
    StatusView& status = window;
    // Set while the window is hidden, shown when it shows; then at once.
    for (int index = 1; index <= StatusView::kTextPanels; ++index)
        status.SetPanelText(index, "text " + std::to_string(index));
    DoubleClickTray();
    for (int index = 1; index <= StatusView::kTextPanels; ++index)
        EXPECT_EQ(Panel(index)->text().toStdString(), "text " + std::to_string(index));
    status.SetPanelText(2, "again");
    EXPECT_EQ(Panel(2)->text(), "again");
    EXPECT_THROW(status.SetPanelText(0, "x"), RunTimeError);
    EXPECT_THROW(status.SetPanelText(6, "x"), RunTimeError);
    EXPECT_NE(Panel(6)->text(), "x");

    // TestIcon paints LineUp green and LineDown red, so the window icon's colour shows which
    // picture was set.
    status.SetWindowIcon(IconPicture::LineUp);
    EXPECT_EQ(IconColour(window.windowIcon()), QColor(Qt::green));
    status.SetWindowIcon(IconPicture::LineDown);
    EXPECT_EQ(IconColour(window.windowIcon()), QColor(Qt::red));
}

}  // namespace
}  // namespace vellicord

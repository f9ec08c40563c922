// The tray icon in a real notification area: a virtual X display (Xvfb) with
// the trayer tray host, clicked with xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_status_view.hpp"
#include "fakes/recording_tray_area_events.hpp"
#include "integration/virtual_display.hpp"
#include "platform/widgets/qt_notify_icon_shell.hpp"
#include "services/status_display.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

constexpr const char* kXvfb = testing::VirtualDisplay::kXvfb;
constexpr const char* kTrayer = testing::VirtualDisplay::kTrayer;
constexpr const char* kXdotool = testing::VirtualDisplay::kXdotool;
constexpr const char* kImport = "/usr/bin/import";
// The screen, and where trayer puts its panel on it (top right, 200 x 40).
constexpr const char* kScreen = "1024x768x24";
const QRect kTrayPanel(1024 - 200, 0, 200, 40);

// Runs the event loop until `done` holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void Pump(std::chrono::milliseconds length) {
    WaitUntil([] { return false; }, length);
}

bool RunTool(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// What the tray shows is the program's tray control over the Qt adapter,
// with the status display in front of it and fakes behind.
struct DesktopProgram {
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    MonitorState state;
    QtNotifyIconShell shell;
    TrayArea tray{shell, TrayArea::DefaultRandomSource()};
    fakes::RecordingStatusView view;
    StatusDisplay display{settings, log, dialer, state, tray, view};
    fakes::RecordingTrayAreaEvents host;
};

class TrayHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const char* tool : {kXvfb, kTrayer, kXdotool}) {
            if (access(tool, X_OK) != 0) {
                unavailable_ =
                    std::string(tool) + " is not installed (packages xvfb, trayer, xdotool)";
                return;
            }
        }
        if (!StartDisplay()) {
            unavailable_ = "Xvfb did not report a display";
            return;
        }
        // XEmbed through the X display only: no session bus, so no D-Bus tray.
        runtime_ = std::make_unique<QTemporaryDir>();
        const QString runtime = runtime_->path();
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").toUtf8());

        application_ = std::make_unique<QApplication>(argc_, argv_);
        program_ = std::make_unique<DesktopProgram>();
        program_->tray.SetEvents(&program_->host);
        // As the program starts: the line-down icon, shown before any tray host is there.
        program_->tray.SetIcon(IconPicture::LineDown);
        program_->tray.SetVisible(true);
        Pump(300ms);
        trayBeforeHost_ = QSystemTrayIcon::isSystemTrayAvailable();
        if (!display_->StartTrayer())
            unavailable_ = "trayer showed no panel";
    }

    static void TearDownTestSuite() {
        program_.reset();
        application_.reset();
        display_.reset();
        runtime_.reset();
    }

    void SetUp() override {
        if (unavailable_.empty())
            return;
        if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true")
            FAIL() << unavailable_;
        GTEST_SKIP() << unavailable_;
    }

    static bool StartDisplay() {
        display_ = std::make_unique<testing::VirtualDisplay>();
        const std::string name = display_->Start(kScreen);
        setenv("DISPLAY", name.c_str(), 1);
        return !name.empty();
    }

    // True once the icon sits inside the tray host's panel (until then Qt
    // reports it at the screen's origin).
    static bool Docked() {
        return WaitUntil(
            [] {
                const QRect place = program_->shell.TrayIcon().geometry();
                return QSystemTrayIcon::isSystemTrayAvailable() && place.isValid() &&
                       kTrayPanel.contains(place);
            },
            10s);
    }

    static QStringList IconCentre() {
        const QPoint centre = program_->shell.TrayIcon().geometry().center();
        return {QString::number(centre.x()), QString::number(centre.y())};
    }

    // Clicks `button` (1 left, 2 middle, 3 right) twice on the icon and
    // returns what the host heard.
    static Events DoubleClick(const QString& button) {
        program_->host.raised.clear();
        EXPECT_TRUE(
            RunTool(kXdotool, QStringList{"mousemove"} + IconCentre() +
                                  QStringList{"click", "--repeat", "2", "--delay", "80", button}));
        // Long enough for a late event to show, and to keep the next clicks apart.
        Pump(800ms);
        return program_->host.raised;
    }

    static inline int argc_ = 1;
    static inline char name_[] = "vellicord_tray_host_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline std::string unavailable_;
    static inline bool trayBeforeHost_ = true;
    static inline std::unique_ptr<QTemporaryDir> runtime_;
    static inline std::unique_ptr<testing::VirtualDisplay> display_;
    static inline std::unique_ptr<QApplication> application_;
    static inline std::unique_ptr<DesktopProgram> program_;
};

TEST_F(TrayHostTest, IconDocksWhenTheTrayHostAppearsAfterIt) {
    EXPECT_FALSE(trayBeforeHost_);
    ASSERT_TRUE(Docked()) << "no tray, or the icon has no place in it";
    EXPECT_TRUE(program_->shell.TrayIcon().isVisible());
}

TEST_F(TrayHostTest, TooltipReadsDisconnectedWhileTheLineIsDown) {
    ASSERT_TRUE(Docked());
    program_->display.DisplayStatus();
    EXPECT_EQ(program_->shell.TrayIcon().toolTip(), "Vellicord - Disconnected");

    // Resting the pointer on the icon brings the tooltip up.
    ASSERT_TRUE(RunTool(kXdotool, QStringList{"mousemove"} + IconCentre()));
    EXPECT_TRUE(WaitUntil(
        [] { return QToolTip::isVisible() && QToolTip::text() == "Vellicord - Disconnected"; }, 5s))
        << "tooltip shown: " << QToolTip::text().toStdString();
    if (access(kImport, X_OK) == 0) {
        const QString shot = QDir::current().filePath("tray_host_tooltip.png");
        if (RunTool(kImport, {"-window", "root", shot}))
            std::printf("Screenshot of the tray: %s\n", qPrintable(shot));
    }
    ASSERT_TRUE(RunTool(kXdotool, {"mousemove", "10", "700"}));
    Pump(300ms);
}

TEST_F(TrayHostTest, DoubleClickRaisesDblClickOnce) {
    ASSERT_TRUE(Docked());
    EXPECT_EQ(DoubleClick("1"), (Events{"MouseDown 1", "MouseUp 1", "DblClick"}));
}

TEST_F(TrayHostTest, RightDoubleClickRaisesDblClickAndMiddleNothing) {
    ASSERT_TRUE(Docked());
    EXPECT_EQ(DoubleClick("3"), (Events{"MouseDown 2", "MouseUp 2", "DblClick"}));
    EXPECT_EQ(DoubleClick("2"), Events{});
}

}  // namespace
}  // namespace vellicord

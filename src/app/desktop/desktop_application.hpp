#pragma once

#include <QPointer>
#include <optional>
#include <string>

#include "app/desktop/running_instance.hpp"
#include "app/monitor_program.hpp"
#include "app/quit_requests.hpp"
#include "monitor/ui/history_window.hpp"
#include "monitor/ui/main_window.hpp"
#include "platform/widgets/qt_message_box.hpp"
#include "platform/widgets/qt_notify_icon_shell.hpp"
#include "platform/xdg_autostart.hpp"
#include "settings/dialog/admin.hpp"

namespace vellicord {

// The desktop program: the monitor with the main window, the tray icon and
// its menu, and the configuration dialog. A second start shows its window.
// When no notification area has shown up a few seconds after the start, the
// window is shown in the task bar.
// Members are declared so that each outlives whatever refers to it.
class DesktopApplication {
  public:
    // `instance` has been claimed already.
    DesktopApplication(const XdgPaths& paths, SingleInstance& instance, DialerKind dialerKind);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    int Run(const DialerChoice& choice) { return program_.Run(choice); }

  private:
    // The configuration dialog, modeless; one at a time.
    void OpenConfiguration();
    // Shows the History window, made on first use and kept while the program runs.
    void OpenHistory();
    // The closing dialog hands back; a dialog opened again from there is a new one.
    void ConfigurationClosed();
    // Without a notification area the window is the only way in: it is shown.
    void ShowWindowWithoutTray();

    ProgramBasics basics_;
    DialerKind dialerKind_;
    QtNotifyIconShell trayShell_;
    TrayArea tray_{trayShell_, TrayArea::DefaultRandomSource()};
    MainWindow window_;
    QtMessageBox messageBox_{window_};
    XdgAutostart autostart_;
    MonitorProgram program_;

    QPointer<Admin> configuration_;
    QPointer<HistoryWindow> history_;
    // A closed dialog until it has deleted itself.
    QPointer<Admin> closingConfiguration_;
    RunningInstance runningInstance_;
    QuitRequests quitRequests_;
};

// The desktop program after its command line, on a QApplication that the
// caller has made: one instance per user, the dialer asked for (or the one
// that answers), then the monitor.
int RunDesktopApplication(std::optional<DialerKind> requestedDialer);

}  // namespace vellicord

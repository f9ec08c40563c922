#pragma once

#include <optional>
#include <string>

#include "app/absent_notification_area.hpp"
#include "app/first_run_wait.hpp"
#include "app/headless_window.hpp"
#include "app/monitor_program.hpp"
#include "app/standard_error_message_box.hpp"
#include "app/unit_file_autostart.hpp"

namespace vellicord {

// The program without a desktop: the same monitor and adapters on a
// QCoreApplication, with no tray, window or dialog. Every log line also goes
// to standard error, so a service manager's journal keeps it. On the first
// run it waits for its settings instead of opening the dialog.
class HeadlessApplication {
  public:
    // `instance` has been claimed already.
    HeadlessApplication(const XdgPaths& paths, SingleInstance& instance, DialerKind dialerKind);
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    int Run(const DialerChoice& choice) { return program_.Run(choice); }

  private:
    ProgramBasics basics_;
    HeadlessWindow window_;
    AbsentNotificationArea trayShell_;
    TrayArea tray_{trayShell_, TrayArea::DefaultRandomSource()};
    StandardErrorMessageBox messageBox_;
    UnitFileAutostart autostart_;
    MonitorProgram program_;
    FirstRunWait firstRunWait_;
};

// The program without a desktop after its command line, on a QCoreApplication
// that the caller has made: one instance per user, the dialer asked for (or
// the one that answers), then the monitor.
int RunHeadlessApplication(std::optional<DialerKind> requestedDialer);

}  // namespace vellicord

#pragma once

#include <memory>
#include <string>

#include "app/event_loop_application.hpp"
#include "app/termination_signals.hpp"
#include "eventlog/event_log.hpp"
#include "monitor/vellicord.hpp"
#include "platform/desktop_notification.hpp"
#include "platform/desktop_shell.hpp"
#include "platform/dialer_choice.hpp"
#include "platform/linux_speaker.hpp"
#include "platform/local_clock.hpp"
#include "platform/logind_sleep_watch.hpp"
#include "platform/logind_system_restart.hpp"
#include "platform/net_helper_mail_transport.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "platform/network_reachability.hpp"
#include "platform/posix_connection_journal.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/qt_monitor_timer.hpp"
#include "platform/stop_request.hpp"
#include "platform/system_instant_clock.hpp"
#include "platform/system_net_messenger.hpp"
#include "platform/system_resolver.hpp"
#include "platform/thread_pause.hpp"
#include "platform/xdg_paths.hpp"
#include "services/monitor_services.hpp"
#include "settings/settings_store.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {

// Exit code of a program that a fatal error ended, at start-up or later.
inline constexpr int kFatalStopExitCode = 1;
// Exit code of a program that ended because it asked for a restart of the
// computer and was refused, so a service manager starts it again.
inline constexpr int kRestartRefusedExitCode = 3;

// What a program needs before its views can be made: the files, the
// settings, the clock, the log, the dialer, the monitor's timer and the event
// loop. It goes after the views and the form, so the dialer ends last and
// hangs up then if it was told to.
struct ProgramBasics {
    ProgramBasics(const XdgPaths& paths, DialerKind kind);

    PosixFileSystem files;
    SettingsStore settings;
    LocalClock clock;
    EventLog log;
    PosixConnectionJournal journal;
    SystemInstantClock instants;
    SystemUtcOffsets offsets;
    std::unique_ptr<Dialer> dialer;
    QtMonitorTimer timer;
    StopRequest stop;
    EventLoopApplication application{stop};
};

// Where the monitor shows what it does: the main window, its status bar, the
// tray icon and message boxes.
struct ProgramViews {
    MainWindowView& window;
    StatusView& status;
    TrayArea& tray;
    MessageBox& messageBox;
};

// The monitor with every real adapter and the services that fill its seams,
// the same with a desktop or without one. SIGTERM, SIGINT and SIGHUP end it
// through its unload path, once the waits in progress have been abandoned.
// The program fills OpenConfiguration as fits it.
class MonitorProgram {
  public:
    MonitorProgram(ProgramBasics& basics, const ProgramViews& views, Autostart& autostart,
                   SingleInstance& instance);
    ~MonitorProgram();
    MonitorProgram(const MonitorProgram&) = delete;
    MonitorProgram& operator=(const MonitorProgram&) = delete;

    Vellicord& Form() { return form_; }
    Shell& DocumentShell() { return shell_; }
    Reachability& HostReachability() { return reachability_; }

    // Logs the choice's announcement when there is one, starts up (with the
    // simulated line named in the caption) and runs the event loop until the
    // main window unloads; the process's exit code: 0, kFatalStopExitCode
    // when a fatal error ended it, or kRestartRefusedExitCode when a refused
    // restart did.
    int Run(const DialerChoice& choice);

  private:
    int ExitCode() const;

    ProgramBasics& basics_;
    MainWindowView& window_;
    LogindSystemRestart systemRestart_;
    LinuxSpeaker speaker_;
    Vellicord form_;

    NetworkReachability reachability_;
    SystemResolver resolver_;
    NetHelperPageFetcher fetcher_;
    NetHelperMailTransport mail_;
    SystemNetMessenger messenger_;
    DesktopNotification notifier_{QDBusConnection::sessionBus()};
    DesktopShell shell_;
    ThreadPause pause_;
    MonitorServices services_;

    TerminationSignals terminationSignals_;
    LogindSleepWatch sleepWatch_;
};

}  // namespace vellicord

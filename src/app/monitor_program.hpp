#pragma once

#include <memory>
#include <string>

#include "app/event_loop_application.hpp"
#include "app/termination_signals.hpp"
#include "eventlog/event_log.hpp"
#include "monitor/vellicord.hpp"
#include "platform/curl_mail_transport.hpp"
#include "platform/curl_page_fetcher.hpp"
#include "platform/desktop_shell.hpp"
#include "platform/dialer_choice.hpp"
#include "platform/linux_speaker.hpp"
#include "platform/local_clock.hpp"
#include "platform/logind_sleep_watch.hpp"
#include "platform/logind_system_restart.hpp"
#include "platform/network_reachability.hpp"
#include "platform/posix_connection_journal.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/qt_monitor_timer.hpp"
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
    EventLoopApplication application;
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
// through its unload path. The program fills OpenConfiguration and
// ConnectionLost as fits it.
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

    // Logs `announcement` when there is one, starts up and runs the event loop
    // until the main window unloads; the process's exit code: 0, or
    // kFatalStopExitCode when a fatal error ended it.
    int Run(const std::string& announcement);

  private:
    int ExitCode() const;

    ProgramBasics& basics_;
    LogindSystemRestart systemRestart_;
    LinuxSpeaker speaker_;
    Vellicord form_;

    NetworkReachability reachability_;
    SystemResolver resolver_;
    CurlPageFetcher fetcher_;
    CurlMailTransport mail_;
    SystemNetMessenger messenger_;
    DesktopShell shell_;
    ThreadPause pause_;
    MonitorServices services_;

    TerminationSignals terminationSignals_;
    LogindSleepWatch sleepWatch_;
};

}  // namespace vellicord

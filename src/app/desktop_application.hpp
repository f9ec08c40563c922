#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "app/event_loop_application.hpp"
#include "app/quit_requests.hpp"
#include "app/termination_signals.hpp"
#include "eventlog/event_log.hpp"
#include "eventlog/log_maintainer.hpp"
#include "monitor/ui/main_window.hpp"
#include "monitor/vellicord.hpp"
#include "notify/email_report.hpp"
#include "notify/net_message.hpp"
#include "notify/program_launcher.hpp"
#include "platform/curl_mail_transport.hpp"
#include "platform/curl_page_fetcher.hpp"
#include "platform/desktop_shell.hpp"
#include "platform/dialer_choice.hpp"
#include "platform/linux_speaker.hpp"
#include "platform/local_clock.hpp"
#include "platform/logind_system_restart.hpp"
#include "platform/network_reachability.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/qt_monitor_timer.hpp"
#include "platform/system_net_messenger.hpp"
#include "platform/system_resolver.hpp"
#include "platform/thread_pause.hpp"
#include "platform/widgets/qt_message_box.hpp"
#include "platform/widgets/qt_notify_icon_shell.hpp"
#include "platform/xdg_autostart.hpp"
#include "platform/xdg_paths.hpp"
#include "services/dynamic_dns_updater.hpp"
#include "services/host_check.hpp"
#include "services/status_display.hpp"
#include "services/version_checker.hpp"
#include "settings/dialog/admin.hpp"
#include "settings/settings_store.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {

// The desktop program: every real adapter, the main window and its form,
// and the services that fill the form's seams. Members are declared so that
// each outlives whatever refers to it; the dialer goes after the form, as
// the program ends, and hangs up then if it was told to.
class DesktopApplication {
  public:
    // `instance` has been claimed already. `announcement` goes to the log
    // window before start-up, when there is one.
    DesktopApplication(const XdgPaths& paths, SingleInstance& instance, DialerKind dialerKind,
                       std::string announcement);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    // Starts up and runs the event loop until the main window unloads; the
    // process's exit code.
    int Run();

  private:
    void FillSeams();
    // The configuration dialog, modeless; one at a time.
    void OpenConfiguration();

    PosixFileSystem files_;
    SettingsStore settings_;
    LocalClock clock_;
    EventLog log_;
    DialerKind dialerKind_;
    std::unique_ptr<Dialer> dialer_;
    std::string announcement_;
    QtNotifyIconShell trayShell_;
    TrayArea tray_{trayShell_, TrayArea::DefaultRandomSource()};
    MainWindow window_;
    QtMessageBox messageBox_{window_};
    QtMonitorTimer timer_;
    EventLoopApplication application_;
    XdgAutostart autostart_;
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
    LogMaintainer logMaintainer_;
    StatusDisplay statusDisplay_;
    HostCheck hostCheck_;
    DynamicDnsUpdater dynamicDns_;
    VersionChecker versionChecker_;
    EmailReport emailReport_;
    ProgramLauncher programLauncher_;
    NetMessage netMessage_;

    QPointer<Admin> configuration_;

    TerminationSignals terminationSignals_;
    QuitRequests quitRequests_;
};

// The whole program after its command line: one instance per user, the
// dialer asked for (or the one that answers), then the desktop program.
int RunDesktopApplication(std::optional<DialerKind> requestedDialer);

}  // namespace vellicord

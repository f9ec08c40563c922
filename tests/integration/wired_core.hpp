#pragma once

#include <string>

#include "eventlog/event_log.hpp"
#include "eventlog/log_maintainer.hpp"
#include "fakes/fake_application.hpp"
#include "fakes/fake_autostart.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_mail_transport.hpp"
#include "fakes/fake_main_window_view.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/fake_net_messenger.hpp"
#include "fakes/fake_page_fetcher.hpp"
#include "fakes/fake_pause.hpp"
#include "fakes/fake_reachability.hpp"
#include "fakes/fake_resolver.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/fake_single_instance.hpp"
#include "fakes/fake_speaker.hpp"
#include "fakes/fake_system_restart.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_notify_icon_shell.hpp"
#include "fakes/recording_status_view.hpp"
#include "monitor/vellicord.hpp"
#include "notify/email_report.hpp"
#include "notify/net_message.hpp"
#include "notify/program_launcher.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/ports/net_messenger.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/ports/pause.hpp"
#include "platform/ports/reachability.hpp"
#include "platform/ports/resolver.hpp"
#include "platform/ports/shell.hpp"
#include "platform/ports/status_view.hpp"
#include "services/dynamic_dns_updater.hpp"
#include "services/host_check.hpp"
#include "services/status_display.hpp"
#include "services/version_checker.hpp"
#include "tray/tray_area.hpp"

namespace vellicord::testing {

// A main window that shows its line icon and visibility through the tray
// control, as the real window does, and records the rest.
class TrayWindowView : public fakes::FakeMainWindowView {
  public:
    explicit TrayWindowView(TrayArea& tray) : tray_(tray) {}

    void SetTrayIcon(LineIcon icon) override {
        FakeMainWindowView::SetTrayIcon(icon);
        tray_.SetIcon(icon == LineIcon::Up ? IconPicture::LineUp : IconPicture::LineDown);
    }
    void SetTrayVisible(bool value) override {
        FakeMainWindowView::SetTrayVisible(value);
        tray_.SetVisible(value);
    }

  private:
    TrayArea& tray_;
};

// Every port the program's core reaches the world through. A test points
// them at real adapters where it puts those to the proof, at fakes elsewhere.
struct CorePorts {
    Settings* settings;
    FileSystem* files;
    const Clock* clock;
    Dialer* dialer;
    MonitorTimer* timer;
    NotifyIconShell* trayShell;
    StatusView* statusView;
    Application* application;
    Autostart* autostart;
    SingleInstance* singleInstance;
    SystemRestart* systemRestart;
    Speaker* speaker;
    MessageBox* messageBox;
    Reachability* reachability;
    Resolver* resolver;
    PageFetcher* fetcher;
    MailTransport* mail;
    NetMessenger* messenger;
    Shell* shell;
    Pause* pause;
};

// A fake for every port, the clock standing still until the test moves it.
struct FakePorts {
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    fakes::RecordingNotifyIconShell trayShell;
    fakes::RecordingStatusView statusView;
    fakes::FakeApplication application;
    fakes::FakeAutostart autostart;
    fakes::FakeSingleInstance singleInstance;
    fakes::FakeSystemRestart systemRestart;
    fakes::FakeSpeaker speaker;
    fakes::FakeMessageBox messageBox;
    fakes::FakeReachability reachability;
    fakes::FakeResolver resolver;
    fakes::FakePageFetcher fetcher;
    fakes::FakeMailTransport mail;
    fakes::FakeNetMessenger messenger;
    fakes::FakeShell shell;
    fakes::FakePause pause{&clock};

    CorePorts Ports() {
        return {&settings,      &files,      &clock,       &dialer,       &timer,
                &trayShell,     &statusView, &application, &autostart,    &singleInstance,
                &systemRestart, &speaker,    &messageBox,  &reachability, &resolver,
                &fetcher,       &mail,       &messenger,   &shell,        &pause};
    }
};

// The core wired as the desktop program wires it (the log, the tray, the
// main window's form and every service in its seams), without Qt.
class WiredCore {
  public:
    WiredCore(const CorePorts& ports, const std::string& logFolder)
        : log(*ports.settings, *ports.files, *ports.clock, logFolder),
          tray(*ports.trayShell, [] { return 0.5; }),
          view(tray),
          form(MonitorPorts{*ports.settings, log, *ports.clock, *ports.dialer, *ports.timer, view,
                            *ports.application, *ports.autostart, *ports.singleInstance,
                            *ports.systemRestart, *ports.speaker, *ports.messageBox}),
          logMaintainer_(*ports.settings, log, *ports.files, *ports.clock, form.State().LogDay),
          statusDisplay_(*ports.settings, log, *ports.dialer, form.State(), tray,
                         *ports.statusView),
          hostCheck_(*ports.settings, log, *ports.dialer, *ports.reachability, form.State(),
                     [this] { form.Reboot(); }),
          dynamicDns_(*ports.settings, log, *ports.dialer, *ports.resolver, *ports.fetcher),
          versionChecker_(*ports.settings, log, *ports.fetcher),
          emailReport_(*ports.settings, log, *ports.dialer, *ports.timer, *ports.mail,
                       *ports.clock),
          programLauncher_(*ports.settings, log, *ports.shell, *ports.files, *ports.pause,
                           form.State()),
          netMessage_(*ports.messenger) {
        MonitorSeams& seams = form.Seams();
        seams.LogMaintenance = [this] { logMaintainer_.LogMaintenance(); };
        seams.DisplayStatus = [this] { statusDisplay_.DisplayStatus(); };
        seams.ResolveHost = [this] { hostCheck_.ResolveHost(); };
        seams.UpdateDynamicDNS = [this] { dynamicDns_.UpdateDynamicDNS(); };
        seams.VersionCheck = [this] { versionChecker_.VersionCheck(); };
        seams.sendemail = [this] { emailReport_.sendemail(); };
        seams.LaunchPrograms = [this] { programLauncher_.LaunchPrograms(); };
        seams.LaunchP2P = [this] { programLauncher_.LaunchP2P(); };
        seams.SendNetMessage = [this](const std::string& destination, const std::string& text) {
            netMessage_.SendNetMessage(destination, text);
        };
    }
    WiredCore(const WiredCore&) = delete;
    WiredCore& operator=(const WiredCore&) = delete;

    EventLog log;
    TrayArea tray;
    TrayWindowView view;
    Vellicord form;

  private:
    LogMaintainer logMaintainer_;
    StatusDisplay statusDisplay_;
    HostCheck hostCheck_;
    DynamicDnsUpdater dynamicDns_;
    VersionChecker versionChecker_;
    EmailReport emailReport_;
    ProgramLauncher programLauncher_;
    NetMessage netMessage_;
};

}  // namespace vellicord::testing

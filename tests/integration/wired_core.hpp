/*
 * Assembles the whole program core for tests that need it in one piece. CorePorts holds one
 * pointer per seam, and FakePorts owns a fake for each seam and hands out their addresses through
 * Ports. A test may overwrite single pointers with real adapters before passing the set on.
 * WiredCore dereferences every pointer into the event log, the tray area, a window view and the
 * Vellicord form, then builds the services around that form. The view forwards tray icon and
 * visibility to the TrayArea, so a test can read either.
 */
#pragma once

#include <string>

#include "eventlog/event_log.hpp"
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
#include "fakes/recording_desktop_notifier.hpp"
#include "fakes/recording_notify_icon_shell.hpp"
#include "fakes/recording_status_view.hpp"
#include "monitor/vellicord.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/ports/net_messenger.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/ports/pause.hpp"
#include "platform/ports/reachability.hpp"
#include "platform/ports/resolver.hpp"
#include "platform/ports/shell.hpp"
#include "platform/ports/status_view.hpp"
#include "services/monitor_services.hpp"
#include "tray/tray_area.hpp"

namespace vellicord::testing {

// A main window that shows its line icon and visibility through the tray
// control, as the real window does, and records the rest.
class TrayWindowView : public fakes::FakeMainWindowView {
  public:
    explicit TrayWindowView(TrayArea& tray) : tray_(tray) {}

    // Records the icon in the fake, then shows it in the tray: Up becomes the line-up picture and
    // every other LineIcon value the line-down one.
    void SetTrayIcon(LineIcon icon) override {
        FakeMainWindowView::SetTrayIcon(icon);
        tray_.SetIcon(icon == LineIcon::Up ? IconPicture::LineUp : IconPicture::LineDown);
    }
    // The fake's record and the tray control both get the same value.
    void SetTrayVisible(bool value) override {
        FakeMainWindowView::SetTrayVisible(value);
        tray_.SetVisible(value);
    }

  private:
    // Must outlive the view; in WiredCore it does, since tray is declared, and so built, before
    // view and destroyed after it.
    TrayArea& tray_;
};

// Every port the program's core reaches the world through. A test points
// them at real adapters where it puts those to the proof, at fakes elsewhere.
struct CorePorts {
    // None of these has a default, so every pointer must be set before WiredCore is built, as its
    // constructor dereferences each one.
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
    DesktopNotifier* notifier;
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
    fakes::RecordingDesktopNotifier notifier;
    fakes::FakeShell shell;
    // Given the fake clock's address, which is valid because clock is declared, and so
    // constructed, above it.
    fakes::FakePause pause{&clock};

    // Fills CorePorts by position, so this list must keep the field order of CorePorts; the
    // pointers are good only while this FakePorts lives.
    CorePorts Ports() {
        return {&settings,   &files,        &clock,     &dialer,         &timer,         &trayShell,
                &statusView, &application,  &autostart, &singleInstance, &systemRestart, &speaker,
                &messageBox, &reachability, &resolver,  &fetcher,        &mail,          &messenger,
                &notifier,   &shell,        &pause};
    }
};

// The core wired as the desktop program wires it (the log, the tray, the
// main window's form and every service in its seams), without Qt.
class WiredCore {
  public:
    // Each initialiser uses members built just before it: tray for view, log and view for form,
    // and form, log and tray for services_. This holds only because the members are declared in
    // that order, and reordering them would hand out unbuilt objects.
    WiredCore(const CorePorts& ports, const std::string& logFolder)
        : log(*ports.settings, *ports.files, *ports.clock, logFolder),
          tray(*ports.trayShell, [] { return 0.5; }),
          view(tray),
          form(MonitorPorts{*ports.settings, log, *ports.clock, *ports.dialer, *ports.timer, view,
                            *ports.application, *ports.autostart, *ports.singleInstance,
                            *ports.systemRestart, *ports.speaker, *ports.messageBox}),
          services_(form,
                    ServicePorts{*ports.settings, log, *ports.files, *ports.clock, *ports.dialer,
                                 *ports.timer, tray, *ports.statusView, *ports.reachability,
                                 *ports.resolver, *ports.fetcher, *ports.mail, *ports.messenger,
                                 *ports.notifier, *ports.shell, *ports.pause}) {}
    // A copy's view would stay bound to this object's tray, so copies are refused.
    WiredCore(const WiredCore&) = delete;
    WiredCore& operator=(const WiredCore&) = delete;

    EventLog log;
    TrayArea tray;
    TrayWindowView view;
    Vellicord form;

  private:
    // Declared last, so it is built after, and destroyed before, the form and the other members it
    // is handed.
    MonitorServices services_;
};

}  // namespace vellicord::testing

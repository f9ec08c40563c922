#pragma once

#include "eventlog/event_log.hpp"
#include "eventlog/log_maintainer.hpp"
#include "monitor/vellicord.hpp"
#include "notify/email_report.hpp"
#include "notify/net_message.hpp"
#include "notify/outage_notice.hpp"
#include "notify/program_launcher.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/desktop_notifier.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/file_system.hpp"
#include "platform/ports/mail_transport.hpp"
#include "platform/ports/monitor_timer.hpp"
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
#include "settings/settings.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {

// What the main window's services reach the world through.
struct ServicePorts {
    Settings& settings;
    EventLog& log;
    FileSystem& files;
    const Clock& clock;
    Dialer& dialer;
    MonitorTimer& timer;
    TrayArea& tray;
    StatusView& status;
    Reachability& reachability;
    Resolver& resolver;
    PageFetcher& fetcher;
    MailTransport& mail;
    NetMessenger& messenger;
    DesktopNotifier& notifier;
    Shell& shell;
    Pause& pause;
};

// The procedures the main window calls through its seams (log maintenance,
// status display, host check, dynamic DNS, version check, e-mail report,
// program launcher, network message, outage notification), each put into
// the form's seams. The
// form must outlive them.
class MonitorServices {
  public:
    MonitorServices(Vellicord& form, const ServicePorts& ports);
    MonitorServices(const MonitorServices&) = delete;
    MonitorServices& operator=(const MonitorServices&) = delete;

  private:
    void FillSeams(MonitorSeams& seams);

    LogMaintainer logMaintainer_;
    StatusDisplay statusDisplay_;
    HostCheck hostCheck_;
    DynamicDnsUpdater dynamicDns_;
    VersionChecker versionChecker_;
    EmailReport emailReport_;
    ProgramLauncher programLauncher_;
    OutageNotice outageNotice_;
    NetMessage netMessage_;
};

}  // namespace vellicord

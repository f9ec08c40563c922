#include "app/monitor_program.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>

#include "monitor/product_version.hpp"
#include "settings/trusted_authorities.hpp"

namespace vellicord {

namespace {

// Read at each request, so a change in the dialog counts from the next one.
TrustedAuthorities TrustedCAFileSetting(Settings& settings) {
    return [&settings] { return settings.GetSetting(section::Settings, kTrustedCAFileKey, ""); };
}

}  // namespace

ProgramBasics::ProgramBasics(const XdgPaths& paths, DialerKind kind)
    : settings(files, paths.SettingsFile()),
      log(settings, files, clock, paths.LogFolder()),
      journal(paths.JournalFile()),
      dialer(MakeDialer(kind)) {}

MonitorProgram::MonitorProgram(ProgramBasics& basics, const ProgramViews& views,
                               Autostart& autostart, SingleInstance& instance)
    : basics_(basics),
      systemRestart_(QDBusConnection::systemBus(), views.messageBox),
      form_(MonitorPorts{basics.settings, basics.log, basics.clock, *basics.dialer, basics.timer,
                         views.window, basics.application, autostart, instance, systemRestart_,
                         speaker_, views.messageBox}),
      fetcher_(CurlPageFetcher::kDefaultLimit, CurlPageFetcher::kDefaultBodyLimit,
               TrustedCAFileSetting(basics.settings)),
      mail_(CurlMailTransport::kDefaultLimit, TrustedCAFileSetting(basics.settings)),
      services_(form_,
                ServicePorts{basics.settings, basics.log, basics.files, basics.clock,
                             *basics.dialer, basics.timer, views.tray, views.status, reachability_,
                             resolver_, fetcher_, mail_, messenger_, shell_, pause_}),
      // A hang-up means the session or terminal the program ran in has gone.
      terminationSignals_([this](int signal) {
          form_.Unload(signal == SIGHUP ? UnloadMode::AppWindows : UnloadMode::AppTaskManager);
      }),
      sleepWatch_(QDBusConnection::systemBus(), [this](bool sleeping) {
          if (sleeping)
              form_.Seams().History.Suspended();
          else
              form_.Seams().History.Woke();
      }) {
    // A journal that cannot be written costs the history, never the monitor.
    form_.Seams().History.Attach(basics.journal, basics.instants, basics.settings,
                                 [path = basics.journal.Path()](const std::string& problem) {
                                     std::fprintf(stderr, "%s: %s\n", path.c_str(),
                                                  problem.c_str());
                                 });
    basics_.timer.SetTick([this] { form_.Timer_Timer(); });
}

MonitorProgram::~MonitorProgram() {
    basics_.timer.SetTick(nullptr);
}

int MonitorProgram::Run(const std::string& announcement) {
    if (!announcement.empty())
        basics_.log.Log(announcement);
    form_.Form_Load();
    // Quit before the event loop runs does not stop it from starting. Whoever
    // started the program learns where to find why it stopped so soon.
    if (form_.Unloaded())
        std::fprintf(stderr, "%s stopped while starting up; its log is in %s\n", kProductName,
                     basics_.log.Folder().c_str());
    else
        QCoreApplication::exec();
    return ExitCode();
}

// The event loop ends only through the main window's unload, so the form
// knows why the program ends. A service manager restarts a failed program,
// never one that was asked to stop.
int MonitorProgram::ExitCode() const {
    return form_.UnloadedOnFatalError() ? kFatalStopExitCode : 0;
}

}  // namespace vellicord

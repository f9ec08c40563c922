#include "app/monitor_program.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>

#include "app/net_helper_program.hpp"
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
      window_(views.window),
      systemRestart_(QDBusConnection::systemBus(), views.messageBox),
      speaker_(basics.stop),
      form_(MonitorPorts{basics.settings, basics.log, basics.clock, *basics.dialer, basics.timer,
                         views.window, basics.application, autostart, instance, systemRestart_,
                         speaker_, views.messageBox}),
      reachability_(basics.stop),
      fetcher_(NetHelperProgramPath(), basics.stop, NetHelperPageFetcher::kDefaultLimit,
               NetHelperPageFetcher::kDefaultBodyLimit, TrustedCAFileSetting(basics.settings)),
      mail_(NetHelperProgramPath(), basics.stop, NetHelperMailTransport::kDefaultLimit,
            TrustedCAFileSetting(basics.settings)),
      pause_(basics.stop),
      services_(form_,
                ServicePorts{basics.settings, basics.log, basics.files, basics.clock,
                             *basics.dialer, basics.timer, views.tray, views.status, reachability_,
                             resolver_, fetcher_, mail_, messenger_, notifier_, shell_, pause_}),
      // A hang-up means the session or terminal the program ran in has gone.
      terminationSignals_(basics.stop,
                          [this](int signal) {
                              basics_.stop.AfterWaits([this, signal] {
                                  form_.Unload(signal == SIGHUP ? UnloadMode::AppWindows
                                                                : UnloadMode::AppTaskManager);
                              });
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

int MonitorProgram::Run(const DialerChoice& choice) {
    if (!choice.announcement.empty())
        basics_.log.Log(choice.announcement);
    form_.Form_Load();
    if (choice.kind == DialerKind::Simulated && !form_.Unloaded())
        window_.SetCaption(ProductCaption() + kSimulatedLineCaption);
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
// never one that was asked to stop; a refused restart counts as failed, the
// service manager's restart standing in for the computer's.
int MonitorProgram::ExitCode() const {
    if (form_.UnloadedOnFatalError())
        return kFatalStopExitCode;
    return form_.UnloadedOnRefusedRestart() ? kRestartRefusedExitCode : 0;
}

}  // namespace vellicord

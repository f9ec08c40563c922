#include "app/monitor_program.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>

#include "monitor/product_version.hpp"

namespace vellicord {

ProgramBasics::ProgramBasics(const XdgPaths& paths, DialerKind kind)
    : settings(files, paths.SettingsFile()),
      log(settings, files, clock, paths.LogFolder()),
      dialer(MakeDialer(kind)) {}

MonitorProgram::MonitorProgram(ProgramBasics& basics, const ProgramViews& views,
                               Autostart& autostart, SingleInstance& instance)
    : basics_(basics),
      systemRestart_(QDBusConnection::systemBus(), views.messageBox),
      form_(MonitorPorts{basics.settings, basics.log, basics.clock, *basics.dialer, basics.timer,
                         views.window, basics.application, autostart, instance, systemRestart_,
                         speaker_, views.messageBox}),
      logMaintainer_(basics.settings, basics.log, basics.files, basics.clock, form_.State().LogDay),
      statusDisplay_(basics.settings, basics.log, *basics.dialer, form_.State(), views.tray,
                     views.status),
      hostCheck_(basics.settings, basics.log, *basics.dialer, reachability_, form_.State(),
                 [this] { form_.Reboot(); }),
      dynamicDns_(basics.settings, basics.log, *basics.dialer, resolver_, fetcher_),
      versionChecker_(basics.settings, basics.log, fetcher_),
      emailReport_(basics.settings, basics.log, *basics.dialer, basics.timer, mail_, basics.clock),
      programLauncher_(basics.settings, basics.log, shell_, basics.files, pause_, form_.State()),
      netMessage_(messenger_),
      // A hang-up means the session or terminal the program ran in has gone.
      terminationSignals_([this](int signal) {
          form_.Unload(signal == SIGHUP ? UnloadMode::AppWindows : UnloadMode::AppTaskManager);
      }) {
    basics_.timer.SetTick([this] { form_.Timer_Timer(); });
    FillSeams();
}

MonitorProgram::~MonitorProgram() {
    basics_.timer.SetTick(nullptr);
}

void MonitorProgram::FillSeams() {
    MonitorSeams& seams = form_.Seams();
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

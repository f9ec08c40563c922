/*
 * Builds the desktop monitor from concrete adapters, a Vellicord form and the services behind it,
 * then runs it on the Qt event loop. The constructor points the window and the timer tick at the
 * form and fills the form's seams with calls into the services; Run loads the form and then enters
 * the loop. RunDesktopApplication claims the per-user lock and picks the dialer before any of this
 * is built.
 */
#include "app/desktop_application.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>

#include "monitor/product_version.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/single_instance_lock.hpp"
#include "platform/widgets/picture_icon.hpp"
#include "settings/dialog/qt_file_picker.hpp"

namespace vellicord {

DesktopApplication::DesktopApplication(const XdgPaths& paths, SingleInstance& instance,
                                       DialerKind dialerKind, std::string announcement)
    : settings_(files_, paths.SettingsFile()),
      log_(settings_, files_, clock_, paths.LogFolder()),
      dialerKind_(dialerKind),
      dialer_(MakeDialer(dialerKind)),
      announcement_(std::move(announcement)),
      window_(log_.Window(), tray_, clock_, PictureIcon),
      autostart_(XdgAutostart::DefaultConfigHome(), XdgAutostart::RunningProgramPath()),
      systemRestart_(QDBusConnection::systemBus(), messageBox_),
      form_(MonitorPorts{settings_, log_, clock_, *dialer_, timer_, window_, application_,
                         autostart_, instance, systemRestart_, speaker_, messageBox_}),
      logMaintainer_(settings_, log_, files_, clock_, form_.State().LogDay),
      statusDisplay_(settings_, log_, *dialer_, form_.State(), tray_, window_),
      hostCheck_(settings_, log_, *dialer_, reachability_, form_.State(),
                 [this] { form_.Reboot(); }),
      dynamicDns_(settings_, log_, *dialer_, resolver_, fetcher_),
      versionChecker_(settings_, log_, fetcher_),
      emailReport_(settings_, log_, *dialer_, timer_, mail_, clock_),
      programLauncher_(settings_, log_, shell_, files_, pause_, form_.State()),
      netMessage_(messenger_),
      // A hang-up means the session or terminal the program ran in has gone.
      terminationSignals_([this](int signal) {
          // SIGHUP unloads the form the way closing the windows would; any other signal reported
          // here unloads it as the task manager would.
          form_.Unload(signal == SIGHUP ? UnloadMode::AppWindows : UnloadMode::AppTaskManager);
      }),
      quitRequests_([this] { form_.Unload(UnloadMode::AppWindows); }) {
    window_.SetForm(&form_);
    timer_.SetTick([this] { form_.Timer_Timer(); });
    // Every seam lambda captures this and calls a member service, so each one is usable only while
    // this object exists.
    FillSeams();
}

DesktopApplication::~DesktopApplication() {
    // A dialog still open as the program ends goes first: it refers to the form.
    delete configuration_.data();
    // Members are destroyed in reverse declaration order, so form_ goes before timer_ and window_.
    // Clearing the tick and the form pointer keeps either of them from calling into the destroyed
    // form.
    timer_.SetTick(nullptr);
    window_.SetForm(nullptr);
}

void DesktopApplication::FillSeams() {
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
    seams.OpenConfiguration = [this] { OpenConfiguration(); };
}

void DesktopApplication::OpenConfiguration() {
    // The QPointer turns null once the dialog is destroyed, so after a closed dialog deletes
    // itself the next call makes a new one.
    if (configuration_) {
        configuration_->activateWindow();
        return;
    }
    configuration_ =
        new Admin({settings_, MakeDialer(dialerKind_), messageBox_, shell_, reachability_, files_,
                   log_.Folder(), std::make_unique<QtFilePicker>(), ProductCaption(),
                   [this] { form_.Initialize(false); }});
    configuration_->Form_Load();
}

int DesktopApplication::Run() {
    if (!announcement_.empty())
        log_.Log(announcement_);
    form_.Form_Load();
    // Quit before the event loop runs does not stop it from starting. Whoever
    // started the program learns where to find why it stopped so soon.
    if (form_.Unloaded()) {
        std::fprintf(stderr, "%s stopped while starting up; its log is in %s\n", kProductName,
                     log_.Folder().c_str());
        return 0;
    }
    return QCoreApplication::exec();
}

int RunDesktopApplication(std::optional<DialerKind> requestedDialer) {
    try {
        const XdgPaths paths(SystemEnvironment());
        SingleInstanceLock instance(SingleInstanceLock::DefaultFolder(paths.LogFolder()));
        // A second instance leaves at once, silently, before it touches anything.
        if (!instance.Claim())
            return 0;
        DialerChoice choice = ChooseDialer(requestedDialer, [] { return NetworkManagerAnswers(); });
        if (!choice.announcement.empty())
            std::fprintf(stderr, "%s\n", choice.announcement.c_str());
        DesktopApplication program(paths, instance, choice.kind, std::move(choice.announcement));
        return program.Run();
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s: %s\n", kProductName, error.Description().c_str());
        return 1;
    }
}

}  // namespace vellicord

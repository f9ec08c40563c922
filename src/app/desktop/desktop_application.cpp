#include "app/desktop/desktop_application.hpp"

#include <QTimer>
#include <chrono>
#include <cstdio>

#include "monitor/product_version.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/single_instance_lock.hpp"
#include "platform/widgets/picture_icon.hpp"
#include "settings/dialog/qt_file_picker.hpp"

namespace vellicord {
namespace {

// How long a notification area has to show up after the start.
constexpr std::chrono::seconds kTrayHostWait{5};

}  // namespace

DesktopApplication::DesktopApplication(const XdgPaths& paths, SingleInstance& instance,
                                       DialerKind dialerKind)
    : basics_(paths, dialerKind),
      dialerKind_(dialerKind),
      window_(basics_.log.Window(), tray_, basics_.clock, PictureIcon),
      autostart_(XdgAutostart::DefaultConfigHome(), XdgAutostart::RunningProgramPath()),
      program_(basics_, {window_, window_, tray_, messageBox_}, autostart_, instance),
      runningInstance_([this] { program_.Form().TrayArea1_DblClick(); }),
      quitRequests_([this] { program_.Form().Unload(UnloadMode::AppWindows); }) {
    window_.SetForm(&program_.Form());
    trayShell_.SetContextMenu(window_.TrayMenu());
    QObject::connect(&trayShell_, &QtNotifyIconShell::LateHostShowsIcon, &window_,
                     &MainWindow::LeaveTaskBar);
    runningInstance_.Serve();
    QTimer::singleShot(kTrayHostWait, &window_, [this] { ShowWindowWithoutTray(); });
    MonitorSeams& seams = program_.Form().Seams();
    seams.OpenConfiguration = [this] { OpenConfiguration(); };
    window_.SetHistoryCommand([this] { OpenHistory(); });
    // An open History window follows each record as it is written.
    seams.History.SetRecordedListener([this] {
        if (history_ && history_->isVisible())
            history_->Refresh();
    });
}

DesktopApplication::~DesktopApplication() {
    // A dialog still open as the program ends goes first: it refers to the form.
    delete configuration_.data();
    delete closingConfiguration_.data();
    delete history_.data();
    program_.Form().Seams().History.SetRecordedListener(nullptr);
    window_.SetForm(nullptr);
}

void DesktopApplication::ShowWindowWithoutTray() {
    if (!trayShell_.HostPresent() && !program_.Form().Unloaded())
        window_.ShowInTaskBar();
}

// Runs while the closing dialog still exists: it must not be taken for an open
// one, or a first run that is still not done would open nothing again.
void DesktopApplication::ConfigurationClosed() {
    closingConfiguration_ = configuration_;
    configuration_.clear();
    program_.Form().Initialize(false);
}

void DesktopApplication::OpenConfiguration() {
    if (configuration_) {
        configuration_->activateWindow();
        return;
    }
    configuration_ = new Admin(
        {basics_.settings, MakeDialer(dialerKind_), messageBox_, program_.DocumentShell(),
         program_.HostReachability(), basics_.files, basics_.log.Folder(),
         std::make_unique<QtFilePicker>(), ProductCaption(), [this] { ConfigurationClosed(); }});
    configuration_->Form_Load();
}

void DesktopApplication::OpenHistory() {
    if (!history_)
        history_ = new HistoryWindow(basics_.journal, basics_.instants, basics_.offsets);
    else
        history_->Refresh();
    history_->show();
    history_->raise();
    history_->activateWindow();
}

int RunDesktopApplication(std::optional<DialerKind> requestedDialer) {
    try {
        const XdgPaths paths(SystemEnvironment());
        SingleInstanceLock instance(SingleInstanceLock::DefaultFolder(paths.LogFolder()));
        // A second instance shows the first one's window and leaves at once,
        // silently, before it touches anything.
        if (!instance.Claim()) {
            RunningInstance::AskToShowWindow();
            return 0;
        }
        DialerChoice choice =
            ChooseDialer(requestedDialer, [] { return NetworkManagerInstalled(); });
        if (!choice.announcement.empty())
            std::fprintf(stderr, "%s\n", choice.announcement.c_str());
        DesktopApplication program(paths, instance, choice.kind);
        return program.Run(choice);
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s: %s\n", kProductName, error.Description().c_str());
        return 1;
    }
}

}  // namespace vellicord

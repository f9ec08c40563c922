#include "monitor/vellicord.hpp"

namespace vellicord {

Vellicord::Vellicord(const MonitorPorts& ports)
    : ports_(ports),
      rebootPolicy_(ports_,
                    [this] {
                        restartRequested_ = true;
                        Unload();
                    }),
      controller_(ports_, state_, seams_, rebootPolicy_),
      alert_(ports_),
      cycle_(ports_, state_, seams_, controller_, alert_),
      startUp_(ports_, state_, seams_, controller_),
      commands_(ports_, [this] { Unload(); }) {
    ports_.dialer.SetEvents(this);
    ports_.log.SetUnloadRequest([this] { UnloadOnFatalError(); });
}

Vellicord::~Vellicord() {
    ports_.dialer.SetEvents(nullptr);
    ports_.log.SetUnloadRequest(nullptr);
}

void Vellicord::Form_Load() {
    if (!Unloaded())
        startUp_.Form_Load();
}

void Vellicord::Initialize(bool SM) {
    if (!Unloaded())
        startUp_.Initialize(SM);
}

void Vellicord::Unload(UnloadMode mode) {
    if (Unloaded())
        return;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (cancel)
        return;
    Form_Unload();
    seams_.History.Stopped(StopCauseOf(mode));
}

StopCause Vellicord::StopCauseOf(UnloadMode mode) const {
    if (state_.UnloadedOnFatalError)
        return StopCause::FatalError;
    if (restartRequested_)
        return StopCause::Restart;
    if (mode == UnloadMode::AppWindows || mode == UnloadMode::AppTaskManager)
        return StopCause::Signal;
    return StopCause::Shutdown;
}

void Vellicord::UnloadOnFatalError() {
    if (Unloaded())
        return;
    state_.UnloadedOnFatalError = true;
    Unload();
}

void Vellicord::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    if (!Unloaded())
        startUp_.Form_QueryUnload(cancel, mode);
}

void Vellicord::Form_Unload() {
    startUp_.Form_Unload();
}

void Vellicord::Configure_Click() {
    if (!Unloaded())
        startUp_.Configure_Click();
}

void Vellicord::Timer_Timer() {
    if (!Unloaded())
        cycle_.Timer_Timer();
}

void Vellicord::ConnectRasEntry() {
    if (!Unloaded())
        controller_.ConnectRasEntry();
}

void Vellicord::Reboot() {
    if (!Unloaded())
        rebootPolicy_.Reboot();
}

void Vellicord::SoundAlert() {
    if (!Unloaded())
        alert_.SoundAlert();
}

void Vellicord::Paused_Click() {
    if (Unloaded())
        return;
    commands_.Paused_Click();
    if (ports_.view.PausedChecked())
        seams_.History.Paused("user");
    else
        seams_.History.Resumed();
}

void Vellicord::Hide_Click() {
    if (!Unloaded())
        commands_.Hide_Click();
}

void Vellicord::Shutdown_Click() {
    if (!Unloaded())
        commands_.Shutdown_Click();
}

void Vellicord::Form_Resize() {
    if (!Unloaded())
        commands_.Form_Resize();
}

void Vellicord::TrayArea1_DblClick() {
    if (!Unloaded())
        commands_.TrayArea1_DblClick();
}

void Vellicord::Connect() {
    if (!Unloaded())
        controller_.Connect();
}

void Vellicord::Disconnect() {
    if (!Unloaded())
        controller_.Disconnect();
}

void Vellicord::Error(std::int16_t code, const std::string& description) {
    if (!Unloaded())
        controller_.Error(code, description);
}

void Vellicord::Status() {
    if (!Unloaded())
        controller_.Status();
}

void Vellicord::ConnectFailed() {
    if (!Unloaded())
        controller_.ConnectFailed();
}

}  // namespace vellicord

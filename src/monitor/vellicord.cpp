/*
 * Passes the window's events, timer ticks, menu commands and dialer events to the unit that
 * handles each, mostly through Enter, which drops the call once unloaded and ends it quietly on
 * WaitAbandoned. Unloading runs the query step, then the unload step, then records why the program
 * stopped. The fatal-error and restart paths set flags before they unload, and those flags decide
 * that reason.
 */
#include "monitor/vellicord.hpp"

#include "platform/ports/wait_abandoned.hpp"

namespace vellicord {

// Members are built in declaration order, so each unit may take only those declared before it:
// controller_ takes rebootPolicy_, and cycle_ takes controller_ and alert_. All bind to the member
// ports_, not to the argument.
Vellicord::Vellicord(const MonitorPorts& ports)
    : ports_(ports),
      rebootPolicy_(ports_, [this](bool accepted) { UnloadAfterRestartRequest(accepted); }),
      controller_(ports_, state_, seams_, rebootPolicy_),
      alert_(ports_),
      cycle_(ports_, state_, seams_, controller_, alert_),
      startUp_(ports_, state_, seams_, controller_),
      commands_(ports_, [this] { Unload(); }) {
    // Both registrations are cleared in the destructor body, which runs before any member unit is
    // destroyed.
    ports_.dialer.SetEvents(this);
    ports_.log.SetUnloadRequest([this] { UnloadOnFatalError(); });
}

// The stop that abandoned the wait runs once the waits have unwound; the
// rest of the work that waited is left undone, and nothing logs it.
template <typename Procedure>
void Vellicord::Enter(Procedure&& procedure) {
    if (Unloaded())
        return;
    try {
        procedure();
    } catch (const WaitAbandoned&) {
    }
}

Vellicord::~Vellicord() {
    ports_.dialer.SetEvents(nullptr);
    ports_.log.SetUnloadRequest(nullptr);
}

void Vellicord::Form_Load() {
    Enter([&] { startUp_.Form_Load(); });
}

void Vellicord::Initialize(bool SM) {
    Enter([&] { startUp_.Initialize(SM); });
}

void Vellicord::Unload(UnloadMode mode) {
    if (Unloaded())
        return;
    // Only the query step can set cancel, and a cancelled unload records no stop in the history.
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (cancel)
        return;
    Form_Unload();
    seams_.History.Stopped(StopCauseOf(mode));
}

// Checked in this order, so a fatal error outranks a restart request and both outrank the mode:
// UnloadAfterRestartRequest passes FormCode yet records Restart, while FormCode alone gives
// Shutdown.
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
    // Set before Unload so that StopCauseOf, reached inside it, reports FatalError.
    state_.UnloadedOnFatalError = true;
    Unload();
}

void Vellicord::UnloadAfterRestartRequest(bool restartAccepted) {
    if (Unloaded())
        return;
    restartRequested_ = true;
    // Accepted true leaves this false; a refusal marks the unload as caused by a refused restart.
    state_.UnloadedOnRefusedRestart = !restartAccepted;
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
    Enter([&] { startUp_.Configure_Click(); });
}

void Vellicord::Timer_Timer() {
    Enter([&] { cycle_.Timer_Timer(); });
}

void Vellicord::ConnectRasEntry() {
    Enter([&] { controller_.ConnectRasEntry(); });
}

void Vellicord::Reboot() {
    Enter([&] { rebootPolicy_.Reboot(); });
}

void Vellicord::SoundAlert() {
    Enter([&] { alert_.SoundAlert(); });
}

void Vellicord::Paused_Click() {
    Enter([&] {
        commands_.Paused_Click();
        // The check was already flipped by commands_.Paused_Click, so checked now means the user
        // has just paused.
        if (ports_.view.PausedChecked())
            seams_.History.Paused("user");
        else
            seams_.History.Resumed();
    });
}

void Vellicord::Hide_Click() {
    Enter([&] { commands_.Hide_Click(); });
}

void Vellicord::Shutdown_Click() {
    Enter([&] { commands_.Shutdown_Click(); });
}

void Vellicord::Form_Resize() {
    Enter([&] { commands_.Form_Resize(); });
}

void Vellicord::TrayArea1_DblClick() {
    Enter([&] { commands_.TrayArea1_DblClick(); });
}

void Vellicord::Connect() {
    Enter([&] { controller_.Connect(); });
}

void Vellicord::Disconnect() {
    Enter([&] { controller_.Disconnect(); });
}

void Vellicord::Error(std::int16_t code, const std::string& description) {
    Enter([&] { controller_.Error(code, description); });
}

void Vellicord::Status(int state) {
    Enter([&] { controller_.Status(state); });
}

void Vellicord::ConnectFailed() {
    Enter([&] { controller_.ConnectFailed(); });
}

}  // namespace vellicord

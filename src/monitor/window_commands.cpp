/*
 * Carries out the window commands through the view, timer and message-box ports. Resize and the
 * tray double-click run under Trap with a log prefix.
 */
#include "monitor/window_commands.hpp"

#include "eventlog/error_trap.hpp"

namespace vellicord {

void WindowCommands::Paused_Click() {
    // The check is read before the click: checked means paused, so the timer restarts and the
    // check clears; unchecked stops the timer.
    const bool resume = ports_.view.PausedChecked();
    ports_.timer.SetEnabled(resume);
    ports_.view.SetPausedChecked(!resume);
}

void WindowCommands::Hide_Click() {
    ports_.view.SetWindowState(WindowState::Minimized);
}

void WindowCommands::Shutdown_Click() {
    if (ports_.messageBox.Show("Shutdown Vellicord ?", MessageBoxButtons::YesNo,
                               MessageBoxIcon::Critical) == MessageBoxAnswer::Yes)
        unload_();
}

void WindowCommands::Form_Resize() {
    Trap(ports_.log, "Resize:", [&] {
        ports_.view.SetVisible(ports_.view.GetWindowState() != WindowState::Minimized);
    });
}

void WindowCommands::TrayArea1_DblClick() {
    Trap(ports_.log, "Tray Area:", [&] {
        ports_.view.SetWindowState(WindowState::Normal);
        ports_.view.SetVisible(true);
    });
}

}  // namespace vellicord

#pragma once

#include "monitor/connection_controller.hpp"
#include "monitor/monitor_ports.hpp"
#include "monitor/monitor_seams.hpp"
#include "monitor/monitor_state.hpp"

namespace vellicord {

// Why the main window is being unloaded.
enum class UnloadMode {
    FormControlMenu = 0,  // the user's close box or system menu
    FormCode = 1,         // the program itself: Shutdown, a restart, a fatal error
    AppWindows = 2,       // the session ends
    AppTaskManager = 3,   // another program ends this one
};

// Start-up, (re)initialisation, the Configure command and the closing path.
class StartUp {
  public:
    StartUp(MonitorPorts& ports, MonitorState& state, MonitorSeams& seams,
            ConnectionController& controller)
        : ports_(ports), state_(state), seams_(seams), controller_(controller) {}

    void Form_Load();
    // `SM` is true at start-up; the configuration dialog passes false.
    void Initialize(bool SM);
    void Form_QueryUnload(bool& cancel, UnloadMode mode);
    // Logs the stop lines, removes the tray icon and ends the program; once.
    void Form_Unload();
    void Configure_Click();

  private:
    // False when the configured entry is not in a phone book that can be read.
    bool SelectPhoneEntry();
    void StopMonitoring(const std::string& why);
    void TakeOverLiveLink(bool SM);
    void StartOnDownLink();

    MonitorPorts& ports_;
    MonitorState& state_;
    MonitorSeams& seams_;
    ConnectionController& controller_;
    // The dialer's reason for an unreadable phone book was logged, and it has
    // not been readable since.
    bool unavailableLogged_ = false;
};

}  // namespace vellicord

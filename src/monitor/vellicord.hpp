#pragma once

#include <cstdint>
#include <string>

#include "monitor/connection_controller.hpp"
#include "monitor/monitor_cycle.hpp"
#include "monitor/monitor_ports.hpp"
#include "monitor/monitor_seams.hpp"
#include "monitor/monitor_state.hpp"
#include "monitor/reboot_policy.hpp"
#include "monitor/speaker_alert.hpp"
#include "monitor/start_up.hpp"
#include "monitor/window_commands.hpp"

namespace vellicord {

// The main window's logic. It owns the monitor state and the units that
// act on it, receives the dialer's events and is what FatalError unloads.
// Once unloaded it ignores every later tick, event and command. A wait that
// the program's stop abandoned ends the tick, event or command it came from.
class Vellicord : public DialerEvents {
  public:
    explicit Vellicord(const MonitorPorts& ports);
    ~Vellicord() override;
    Vellicord(const Vellicord&) = delete;
    Vellicord& operator=(const Vellicord&) = delete;

    // The procedures of other parts of the program; fill before Form_Load.
    MonitorSeams& Seams() { return seams_; }
    MonitorState& State() { return state_; }
    bool Unloaded() const { return state_.Unloaded; }
    bool UnloadedOnFatalError() const { return state_.UnloadedOnFatalError; }
    bool UnloadedOnRefusedRestart() const { return state_.UnloadedOnRefusedRestart; }

    void Form_Load();
    void Initialize(bool SM);
    // The window is asked to unload: runs Form_QueryUnload, then, unless it
    // cancelled, Form_Unload.
    void Unload(UnloadMode mode = UnloadMode::FormCode);
    void Form_QueryUnload(bool& cancel, UnloadMode mode);
    void Form_Unload();
    void Configure_Click();

    void Timer_Timer();
    void ConnectRasEntry();
    void Reboot();
    void SoundAlert();

    void Paused_Click();
    void Hide_Click();
    void Shutdown_Click();
    void Form_Resize();
    void TrayArea1_DblClick();

    // DialerEvents
    void Connect() override;
    void Disconnect() override;
    void Error(std::int16_t code, const std::string& description) override;
    void Status(int state) override;
    void ConnectFailed() override;

  private:
    // FatalError's request. One that comes while the window unloads already,
    // for another reason, does not change why the program ends.
    void UnloadOnFatalError();
    void UnloadAfterRestartRequest(bool restartAccepted);
    template <typename Procedure>
    void Enter(Procedure&& procedure);
    // How the program stops, for the connection journal.
    StopCause StopCauseOf(UnloadMode mode) const;

    MonitorPorts ports_;
    MonitorState state_;
    MonitorSeams seams_;
    RebootPolicy rebootPolicy_;
    ConnectionController controller_;
    SpeakerAlert alert_;
    MonitorCycle cycle_;
    StartUp startUp_;
    WindowCommands commands_;
    bool restartRequested_ = false;
};

}  // namespace vellicord

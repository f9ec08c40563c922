#pragma once

#include "monitor/connection_controller.hpp"
#include "monitor/monitor_ports.hpp"
#include "monitor/monitor_seams.hpp"
#include "monitor/monitor_state.hpp"
#include "monitor/speaker_alert.hpp"

namespace vellicord {

// The 10-second tick: log maintenance on a new day, the status, the reaction
// to a lost line, and the periodic host check and dynamic-DNS update.
class MonitorCycle {
  public:
    MonitorCycle(MonitorPorts& ports, MonitorState& state, MonitorSeams& seams,
                 ConnectionController& controller, SpeakerAlert& alert)
        : ports_(ports), state_(state), seams_(seams), controller_(controller), alert_(alert) {}

    void Timer_Timer();

  private:
    // False when the program unloaded during the step.
    // Tells the connection journal what the tick sees.
    void RecordTick();
    bool HandleLostLine();
    bool RunHostCheck();
    void RunDnsUpdate();

    MonitorPorts& ports_;
    MonitorState& state_;
    MonitorSeams& seams_;
    ConnectionController& controller_;
    SpeakerAlert& alert_;
    // Both hold until the cycle's next re-dial of the current loss.
    bool AttemptAnnounced = false;
    bool LossMessageSent = false;
};

}  // namespace vellicord

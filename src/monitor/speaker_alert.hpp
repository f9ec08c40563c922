#pragma once

#include "monitor/monitor_ports.hpp"

namespace vellicord {

// The two-tone alert on the speaker while the line is lost, silent in the
// user's quiet hours.
class SpeakerAlert {
  public:
    explicit SpeakerAlert(MonitorPorts& ports) : ports_(ports) {}

    void SoundAlert();

  private:
    MonitorPorts& ports_;
    // Set while the tones play: the speaker may let events run meanwhile.
    bool running_ = false;
};

}  // namespace vellicord

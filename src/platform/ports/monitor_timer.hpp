#pragma once

namespace vellicord {

// The monitor cycle's 10-second timer. Its ticks run Timer_Timer; the owner
// connects them when it wires the program together.
class MonitorTimer {
  public:
    static constexpr int kIntervalMilliseconds = 10000;

    virtual ~MonitorTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

}  // namespace vellicord

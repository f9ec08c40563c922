/*
 * Remembers only the last enabled flag it was given, starting disabled; nothing in it ever ticks.
 */
#pragma once

#include "platform/ports/monitor_timer.hpp"

namespace vellicord::fakes {

class FakeMonitorTimer : public MonitorTimer {
  public:
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }

  private:
    bool enabled_ = false;
};

}  // namespace vellicord::fakes

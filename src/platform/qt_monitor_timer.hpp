#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/ports/monitor_timer.hpp"

namespace vellicord {

// The monitor cycle's timer as a QTimer. It is coarse: a tick may come a
// little early or late, and the system can bundle it with other wake-ups.
// Ticks keep coming while an earlier tick waits with the event loop running.
// Created disabled.
class QtMonitorTimer : public MonitorTimer {
  public:
    explicit QtMonitorTimer(
        std::chrono::milliseconds interval = std::chrono::milliseconds(kIntervalMilliseconds));

    // What each tick runs: the form's Timer_Timer.
    void SetTick(std::function<void()> tick) { tick_ = std::move(tick); }

    // Enabling a running timer leaves its interval as it runs.
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
    std::function<void()> tick_;
};

}  // namespace vellicord

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>

namespace vellicord {

// Runs the simulated line's steps later, from the event loop, and tells the
// time that has passed, so that a test can drive the line step by step.
class SimulatedDialerScheduler {
  public:
    virtual ~SimulatedDialerScheduler() = default;
    virtual void After(std::chrono::milliseconds delay, std::function<void()> step) = 0;
    // Monotonic time since some fixed point.
    virtual std::chrono::milliseconds Elapsed() const = 0;
};

// Steps on Qt timers; those still waiting are dropped with the scheduler.
class QtSimulatedDialerScheduler : public SimulatedDialerScheduler {
  public:
    QtSimulatedDialerScheduler();
    void After(std::chrono::milliseconds delay, std::function<void()> step) override;
    std::chrono::milliseconds Elapsed() const override;

  private:
    QObject context_;
    QElapsedTimer clock_;
};

}  // namespace vellicord

/*
 * Runs the steps as Qt single-shot timers tied to context_, so destroying the scheduler cancels
 * the waiting ones. Time comes from a QElapsedTimer started at construction.
 */
#include "platform/simulated_dialer_scheduler.hpp"

#include <QTimer>

namespace vellicord {

QtSimulatedDialerScheduler::QtSimulatedDialerScheduler() {
    clock_.start();
}

void QtSimulatedDialerScheduler::After(std::chrono::milliseconds delay,
                                       std::function<void()> step) {
    QTimer::singleShot(delay, &context_, std::move(step));
}

std::chrono::milliseconds QtSimulatedDialerScheduler::Elapsed() const {
    return std::chrono::milliseconds(clock_.elapsed());
}

}  // namespace vellicord

#include "platform/qt_monitor_timer.hpp"

namespace vellicord {

QtMonitorTimer::QtMonitorTimer(std::chrono::milliseconds interval) {
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.callOnTimeout([this] {
        if (tick_)
            tick_();
    });
}

void QtMonitorTimer::SetEnabled(bool enabled) {
    if (enabled == timer_.isActive())
        return;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

}  // namespace vellicord

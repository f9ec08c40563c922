#include "platform/qt_monitor_timer.hpp"

namespace vellicord {

// Qt never runs a timer's slot again while it is still running, and a tick
// may wait, the event loop running, for a page or a mail: the slot only posts
// the tick, so it returns at once and the next timeout can come during that
// wait. A tick posted just before the timer was switched off is dropped.
QtMonitorTimer::QtMonitorTimer(std::chrono::milliseconds interval) {
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.callOnTimeout([this] {
        QMetaObject::invokeMethod(
            &timer_,
            [this] {
                if (tick_ && timer_.isActive())
                    tick_();
            },
            Qt::QueuedConnection);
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

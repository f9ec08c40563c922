#include "monitor/ui/clock_panel.hpp"

#include <chrono>

#include "eventlog/date_time.hpp"

namespace vellicord {

ClockPanel::ClockPanel(const Clock& clock, QWidget* parent)
    : QLabel(parent), clock_(clock), tick_(new QTimer(this)) {
    tick_->setObjectName(QStringLiteral("ClockTick"));
    tick_->setSingleShot(true);
    // A coarse timer may fire a little early and show the old minute.
    tick_->setTimerType(Qt::PreciseTimer);
    tick_->callOnTimeout(this, &ClockPanel::Refresh);
}

void ClockPanel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    Refresh();
}

void ClockPanel::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    tick_->stop();
}

void ClockPanel::Refresh() {
    using namespace std::chrono;
    const LocalTime now = clock_.Now();
    const QString text = QString::fromStdString(FormatHourMinute(now));
    if (text != this->text())
        setText(text);
    // The clock reads whole seconds, so this never fires before the minute turns.
    const auto intoMinute = now.time_since_epoch() % minutes(1);
    tick_->start(duration_cast<milliseconds>(minutes(1) - intoMinute));
}

}  // namespace vellicord

#pragma once

#include <QLabel>
#include <QTimer>

#include "platform/ports/clock.hpp"

namespace vellicord {

// The status bar's clock: the time of day as hours and minutes. It ticks
// only while it is shown, once a minute, so a hidden window costs no wake-ups.
class ClockPanel : public QLabel {
    Q_OBJECT

  public:
    explicit ClockPanel(const Clock& clock, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Shows the time and sets the next tick for the turn of the minute.
    void Refresh();

    const Clock& clock_;
    QTimer* tick_;
};

}  // namespace vellicord

#pragma once

#include <QWidget>
#include <vector>

#include "history/availability.hpp"
#include "platform/ports/instant_clock.hpp"

namespace vellicord {

// One row per day, newest on top: the date, a bar over the day's hours
// coloured by what the line did (up, down, paused, unknown), the day's
// availability and its outages. Hovering an outage tells its start, end and
// length.
class HistoryChart : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 22;

    HistoryChart(const UtcOffsets& offsets, QWidget* parent = nullptr);

    // Oldest first, as SplitIntoDays gives them.
    void SetDays(std::vector<DayHistory> days);

    QSize sizeHint() const override;
    // What hovering at `point` shows; empty off an outage.
    QString ToolTipAt(QPoint point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The row's day for a row number counted from the top.
    const DayHistory* DayAtRow(int row) const;
    QRect BarRect(int row) const;
    void PaintRow(class QPainter& painter, int row, const DayHistory& day) const;

    const UtcOffsets& offsets_;
    std::vector<DayHistory> days_;
};

}  // namespace vellicord

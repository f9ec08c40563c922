/*
 * Draws each given day as a row, newest on top: the date, a grey bar overlaid with coloured spans
 * placed by their share of the day, and the day's figures. Only rows that meet the repainted
 * rectangle are drawn. Tooltips map the mouse to a moment in that row's day and name the outage
 * near it. The height follows the number of days, and the width is fixed.
 */
#include "monitor/ui/history_chart.hpp"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "history/history_report.hpp"
#include "history/journal_format.hpp"

namespace vellicord {

namespace {

// Pixel widths. With two margins they make sizeHint's fixed width: 90 + 480 + 150 + 12 = 732.
constexpr int kDateWidth = 90;
constexpr int kBarWidth = 480;
constexpr int kFiguresWidth = 150;
constexpr int kMargin = 6;

// Unknown and any value outside the enum fall through to grey. HistoryWindow's legend repeats
// these four colours.
QColor ColourOf(LineTime kind) {
    switch (kind) {
        case LineTime::Up:
            return QColor(0x3a, 0x9d, 0x23);
        case LineTime::Down:
            return QColor(0xd6, 0x27, 0x28);
        case LineTime::Paused:
            return QColor(0xe8, 0xb0, 0x0c);
        case LineTime::Unknown:
            break;
    }
    return QColor(0xcc, 0xcc, 0xcc);
}

// "dd/mm/yyyy hh:mm:ss" of a moment, in local time.
QString MomentText(std::int64_t moment, const UtcOffsets& offsets) {
    // The journal text is cut by position and reassembled day first: characters 8-9, then 5-6,
    // then 0-3, then the eight characters from 11.
    const std::string iso = FormatJournalTime({moment, offsets.At(moment)});
    return QString::fromStdString(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" +
                                  iso.substr(0, 4) + " " + iso.substr(11, 8));
}

}  // namespace

HistoryChart::HistoryChart(const UtcOffsets& offsets, QWidget* parent)
    : QWidget(parent), offsets_(offsets) {
    setObjectName(QStringLiteral("HistoryChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistoryChart::SetDays(std::vector<DayHistory> days) {
    days_ = std::move(days);
    updateGeometry();
    resize(width(), sizeHint().height());
    update();
}

QSize HistoryChart::sizeHint() const {
    return {kDateWidth + kBarWidth + kFiguresWidth + 2 * kMargin,
            static_cast<int>(days_.size()) * kRowHeight + 2 * kMargin};
}

const DayHistory* HistoryChart::DayAtRow(int row) const {
    if (row < 0 || row >= static_cast<int>(days_.size()))
        return nullptr;
    // days_ is oldest first, so rows count from its end: with 7 days, row 0 is days_[6] and row 6
    // is days_[0].
    return &days_[days_.size() - 1 - static_cast<std::size_t>(row)];
}

QRect HistoryChart::BarRect(int row) const {
    // Inset 3 pixels top and bottom, the bar is 16 pixels high in its 22-pixel row.
    return {kMargin + kDateWidth, kMargin + row * kRowHeight + 3, kBarWidth, kRowHeight - 6};
}

void HistoryChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Example: a dirty rectangle from y 50 to 100 gives rows (50-6)/22 = 2 to (100-6)/22 = 4. With
    // no days, last is -1 and nothing is painted.
    const int first = std::max(0, (dirty.top() - kMargin) / kRowHeight);
    const int last =
        std::min(static_cast<int>(days_.size()) - 1, (dirty.bottom() - kMargin) / kRowHeight);
    for (int row = first; row <= last; ++row)
        PaintRow(painter, row, *DayAtRow(row));
}

void HistoryChart::PaintRow(QPainter& painter, int row, const DayHistory& day) const {
    const int top = kMargin + row * kRowHeight;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(kMargin, top, kDateWidth - 6, kRowHeight), Qt::AlignVCenter,
                     QString::fromStdString(FormatDate(day.day)));
    const QRect bar = BarRect(row);
    painter.fillRect(bar, ColourOf(LineTime::Unknown));
    // Spans are placed as fractions of this day's own length. A span that starts 6 hours into an
    // 86400-second day starts 120 pixels into the 480-pixel bar.
    const double length = static_cast<double>(day.day.end - day.day.begin);
    for (const TimeSpan& span : day.spans) {
        if (span.kind == LineTime::Unknown)
            continue;
        const int left =
            bar.left() + static_cast<int>((span.begin - day.day.begin) / length * bar.width());
        const int right =
            bar.left() + static_cast<int>((span.end - day.day.begin) / length * bar.width());
        // A short outage still shows as one pixel.
        painter.fillRect(QRect(left, bar.top(), std::max(right - left, 1), bar.height()),
                         ColourOf(span.kind));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString figures =
        QString::fromStdString(FormatAvailability(day.figures)) + QStringLiteral("  ") +
        QString::number(day.figures.outages) +
        (day.figures.outages == 1 ? QStringLiteral(" outage") : QStringLiteral(" outages"));
    painter.drawText(QRect(bar.right() + 8, top, kFiguresWidth - 8, kRowHeight), Qt::AlignVCenter,
                     figures);
}

QString HistoryChart::ToolTipAt(QPoint point) const {
    // Division truncates toward zero, so y 0 to 5 would give row 0. The kMargin check below keeps
    // those points off the chart.
    const int row = (point.y() - kMargin) / kRowHeight;
    const DayHistory* day = point.y() < kMargin ? nullptr : DayAtRow(row);
    if (!day || !BarRect(row).contains(point))
        return {};
    const QRect bar = BarRect(row);
    const double fraction = static_cast<double>(point.x() - bar.left()) / bar.width();
    const auto moment =
        day->day.begin + static_cast<std::int64_t>(fraction * (day->day.end - day->day.begin));
    // Within a pixel either way, so that short outages can be found.
    const auto slack = (day->day.end - day->day.begin) / bar.width() + 1;
    for (const Outage& outage : day->outages) {
        // The first outage in the day's list that this widened moment overlaps is named. The
        // outage's end itself falls outside it.
        if (moment + slack >= outage.begin && moment - slack < outage.end)
            return QStringLiteral("Outage from %1 to %2, %3")
                .arg(MomentText(outage.begin, offsets_), MomentText(outage.end, offsets_),
                     QString::fromStdString(FormatDuration(outage.Length())));
    }
    return {};
}

bool HistoryChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace vellicord

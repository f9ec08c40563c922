/*
 * Lays out the History window and keeps the last journal read as a Timeline. Refresh reads the
 * journal, then cuts the chosen range from that timeline for the summary and chart; changing the
 * range calls Refresh. ExportCsv cuts the range again from the stored timeline without reading the
 * journal, so it writes what the window last read. One problem label carries both read and write
 * failures.
 */
#include "monitor/ui/history_window.hpp"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "history/history_report.hpp"
#include "monitor/ui/history_chart.hpp"

namespace vellicord {

namespace {

struct RangeChoice {
    const char* caption;
    int days;  // 0: all
};

// Each item's data is its day count, which RangeDays reads back. A value of 0 is passed to
// MakeHistoryRange for the whole timeline.
constexpr RangeChoice kRanges[] = {{"7 days", 7}, {"30 days", 30}, {"90 days", 90}, {"All", 0}};

QLabel* Legend(const char* text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setText(QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                       .arg(colour.name(), QString::fromLatin1(text)));
    return label;
}

}  // namespace

HistoryWindow::HistoryWindow(ConnectionJournal& journal, const InstantClock& clock,
                             const UtcOffsets& offsets, QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(journal), clock_(clock), offsets_(offsets) {
    setObjectName(QStringLiteral("History"));
    setWindowTitle(QStringLiteral("History"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    range_ = new QComboBox(this);
    range_->setObjectName(QStringLiteral("Combo_HistoryRange"));
    for (const RangeChoice& choice : kRanges)
        range_->addItem(QString::fromLatin1(choice.caption), choice.days);
    // Connected after the items are added, so filling the box calls no Refresh.
    connect(range_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    auto* rangeLabel = new QLabel(QStringLiteral("&Range:"), this);
    rangeLabel->setBuddy(range_);
    top->addWidget(rangeLabel);
    top->addWidget(range_);
    top->addStretch();
    top->addWidget(Legend("up", QColor(0x3a, 0x9d, 0x23), this));
    top->addWidget(Legend("down", QColor(0xd6, 0x27, 0x28), this));
    top->addWidget(Legend("paused", QColor(0xe8, 0xb0, 0x0c), this));
    top->addWidget(Legend("unknown", QColor(0xcc, 0xcc, 0xcc), this));
    layout->addLayout(top);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Lbl_HistorySummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("Lbl_HistoryProblem"));
    problem_->setWordWrap(true);
    problem_->hide();
    layout->addWidget(problem_);

    chart_ = new HistoryChart(offsets_, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(chart_);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exportButton = new QPushButton(QStringLiteral("&Export CSV…"), this);
    exportButton->setObjectName(QStringLiteral("Cmd_ExportCsv"));
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::AskAndExport);
    buttons->addWidget(exportButton);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    range_->setCurrentIndex(1);
    // The width is the chart's fixed width plus 60 pixels, and the height is 520.
    resize(chart_->sizeHint().width() + 60, 520);
    Refresh();
}

int HistoryWindow::RangeDays() const {
    return range_->currentData().toInt();
}

void HistoryWindow::Refresh() {
    // One reading of now serves both the timeline and the range, so they end at the same moment.
    const std::int64_t now = clock_.Now().epochSeconds;
    try {
        timeline_ = BuildTimeline(journal_.Read().records, now);
        // A good read hides any earlier message, including one left by a failed export.
        problem_->hide();
    } catch (const std::exception& problem) {
        // A journal of a newer version, or one that cannot be read: said, not shown empty.
        timeline_ = {};
        problem_->setText(QStringLiteral("The connection journal cannot be read: %1")
                              .arg(QString::fromStdString(problem.what())));
        problem_->show();
    }
    const HistoryRange range = MakeHistoryRange(timeline_, RangeDays(), now, offsets_);
    // Example: with the second choice, the summary reads "30 days: " followed by the range's
    // totals.
    summary_->setText(QString::fromStdString(range_->currentText().toStdString() + ": " +
                                             SummaryLine(range.total)));
    chart_->SetDays(range.days);
}

bool HistoryWindow::ExportCsv(const QString& path) {
    const std::int64_t now = clock_.Now().epochSeconds;
    // This takes a fresh now but uses the timeline of the last Refresh: the export does not read
    // the journal again.
    const HistoryRange range = MakeHistoryRange(timeline_, RangeDays(), now, offsets_);
    const std::string csv = FormatHistoryCsv(range, timeline_, offsets_);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an earlier file at path untouched.
    QSaveFile file(path);
    // A short write fails just like a failed open or commit, and each puts the file's error text
    // in the problem label.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(csv.data(), static_cast<qint64>(csv.size())) !=
            static_cast<qint64>(csv.size()) ||
        !file.commit()) {
        problem_->setText(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        problem_->show();
        return false;
    }
    return true;
}

void HistoryWindow::AskAndExport() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export CSV"), QStringLiteral("vellicord-history.csv"),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty path means the dialog was cancelled: nothing is written and no message is shown.
    if (!path.isEmpty())
        ExportCsv(path);
}

}  // namespace vellicord

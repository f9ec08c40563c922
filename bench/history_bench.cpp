// What the availability history costs: the accounting over a long journal,
// and drawing the History window's 90-day chart offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "history/availability.hpp"
#include "history/history_report.hpp"
#include "history/journal_format.hpp"
#include "history/synthetic_journal.hpp"
#include "monitor/ui/history_chart.hpp"

namespace vellicord {
namespace {

class Utc : public UtcOffsets {
  public:
    std::int32_t At(std::int64_t) const override { return 0; }
};

constexpr std::int64_t kFirstDay = 1'762'300'800;  // 2025-11-05 00:00 UTC
constexpr int kDays = 400;
// Twelve drops a day, four records each, and two more a week: about 50
// events a day besides the heartbeats (144 a day).
constexpr int kDropsPerDay = 12;

std::string JournalText(const UtcOffsets& offsets) {
    std::string text = JournalHeader();
    for (const JournalRecord& record :
         testing::SyntheticJournal(offsets, kFirstDay).Days(kDays, kDropsPerDay))
        text += FormatJournalRecord(record);
    return text;
}

// From the journal's text to the table of the last 400 days and its summary,
// as --history --days 400 does it.
void BM_HistoryOf400Days(benchmark::State& state) {
    const Utc utc;
    const std::string text = JournalText(utc);
    const std::int64_t now = kFirstDay + kDays * 86400LL - 1;
    std::size_t records = 0;
    for (auto _ : state) {
        const JournalContents journal = ParseJournal(text);
        const Timeline timeline = BuildTimeline(journal.records, now);
        const HistoryRange range = MakeHistoryRange(timeline, kDays, now, utc);
        benchmark::DoNotOptimize(FormatHistoryTable(range, "Last 400 days"));
        records = journal.records.size();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["journal_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_HistoryOf400Days)->Unit(benchmark::kMillisecond);

// The accounting alone, on records already read.
void BM_AccountingOf400Days(benchmark::State& state) {
    const Utc utc;
    const std::vector<JournalRecord> records =
        testing::SyntheticJournal(utc, kFirstDay).Days(kDays, kDropsPerDay);
    const std::int64_t now = kFirstDay + kDays * 86400LL - 1;
    for (auto _ : state) {
        const Timeline timeline = BuildTimeline(records, now);
        benchmark::DoNotOptimize(MakeHistoryRange(timeline, kDays, now, utc));
    }
}
BENCHMARK(BM_AccountingOf400Days)->Unit(benchmark::kMillisecond);

// Painting the whole 90-day chart into an image, as the window paints it.
void BM_Paint90DayChart(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "history_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    const Utc utc;
    const std::int64_t now = kFirstDay + kDays * 86400LL - 1;
    const Timeline timeline =
        BuildTimeline(testing::SyntheticJournal(utc, kFirstDay).Days(kDays, kDropsPerDay), now);
    HistoryChart chart(utc);
    chart.SetDays(MakeHistoryRange(timeline, 90, now, utc).days);
    chart.resize(chart.sizeHint());
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["pixels"] = static_cast<double>(chart.width() * chart.height());
}
BENCHMARK(BM_Paint90DayChart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicord

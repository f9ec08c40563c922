// The History window over a journal in memory, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_instant_clock.hpp"
#include "fakes/memory_connection_journal.hpp"
#include "history/journal_fragment.hpp"
#include "monitor/ui/history_chart.hpp"
#include "monitor/ui/history_window.hpp"

namespace vellicord {
namespace {

using testing::LocalMoment;

class HistoryWindowTest : public ::testing::Test {
  protected:
    HistoryWindowTest() {
        for (const char* line :
             {"12-05 08:00 started Vellicord v1.0", "12-05 08:00 up 10.0.0.2", "12-05 10:00 lost",
              "12-05 10:30 up 10.0.0.2", "12-05 11:00 alive"}) {
            lines.push_back(line);
        }
        Write();
        window.Refresh();
    }
    void Write() { journal.records = ParseJournal(testing::JournalText(lines, utc)).records; }
    HistoryChart& Chart() { return *window.findChild<HistoryChart*>("HistoryChart"); }
    QString Summary() { return window.findChild<QLabel*>("Lbl_HistorySummary")->text(); }
    // The colour of the chart's bar at `moment` of today's row (the top one).
    QColor ColourAt(const char* moment) {
        const QImage image = Chart().grab().toImage();
        const double fraction =
            static_cast<double>(LocalMoment(moment) - LocalMoment("12-05 00:00")) / 86400;
        return image.pixelColor(6 + 90 + static_cast<int>(fraction * 480), 6 + 11);
    }

    testing::ZoneOffsets utc{"UTC"};
    std::vector<std::string> lines;
    fakes::MemoryConnectionJournal journal;
    fakes::FakeClock clock{LocalTime{std::chrono::seconds(LocalMoment("12-05 11:05"))}};
    fakes::FakeInstantClock instants{clock};
    HistoryWindow window{journal, instants, utc};
};

TEST_F(HistoryWindowTest, ShowsADayPerRowAndTheRangesSummary) {
    // The default range shows 30 rows, each kRowHeight high, plus 12 more pixels of height.
    EXPECT_EQ(Chart().sizeHint().height(), 30 * HistoryChart::kRowHeight + 12);
    EXPECT_TRUE(Summary().startsWith("30 days: availability 83.78 %, 1 outage, longest 0:30:00"))
        << Summary().toStdString();
    // Index 0 of the range combo is the 7-day range, so the chart shrinks to 7 rows and the
    // summary's label follows.
    window.findChild<QComboBox*>("Combo_HistoryRange")->setCurrentIndex(0);
    EXPECT_EQ(Chart().sizeHint().height(), 7 * HistoryChart::kRowHeight + 12);
    EXPECT_TRUE(Summary().startsWith("7 days: ")) << Summary().toStdString();
}

TEST_F(HistoryWindowTest, PaintsEachKindOfTimeInItsColourWhereItHappened) {
    // grab() paints at the widget's current size, so the chart is first sized to its hint to keep
    // the fixed pixel arithmetic of ColourAt valid.
    Chart().resize(Chart().sizeHint());
    // 06:00 is before the first record at 08:00, so the bar there gets the grey used where nothing
    // is known.
    EXPECT_EQ(ColourAt("12-05 06:00"), QColor(0xcc, 0xcc, 0xcc));
    // 09:00 lies between "up" at 08:00 and "lost" at 10:00; 10:15 lies between "lost" and the next
    // "up" at 10:30.
    EXPECT_EQ(ColourAt("12-05 09:00"), QColor(0x3a, 0x9d, 0x23));
    EXPECT_EQ(ColourAt("12-05 10:15"), QColor(0xd6, 0x27, 0x28));
}

TEST_F(HistoryWindowTest, HoveringAnOutageTellsItsStartEndAndLength) {
    // 10:10 as a fraction of the day is 36600 / 86400, about 0.4236, which gives x = 96 + 203 =
    // 299, inside the 10:00 to 10:30 outage.
    const double fraction = (10.0 * 3600 + 600) / 86400;
    const QPoint onOutage(6 + 90 + static_cast<int>(fraction * 480), 6 + 11);
    EXPECT_EQ(Chart().ToolTipAt(onOutage),
              "Outage from 05/12/2026 10:00:00 to 05/12/2026 10:30:00, 0:30:00");
    // One row lower is the day before, which has no records, so there is no tooltip.
    EXPECT_EQ(Chart().ToolTipAt(onOutage + QPoint(0, HistoryChart::kRowHeight)), "");
    // x = 106 is 10 of the 480 pixels, about 00:30, which is before the journal starts.
    EXPECT_EQ(Chart().ToolTipAt(QPoint(6 + 90 + 10, 6 + 11)), "");
}

TEST_F(HistoryWindowTest, FollowsNewRecordsOnRefresh) {
    // The line is lost at 11:01 and the clock is moved to 11:14 with no "up" after it, so the
    // outage is still open and 11:10 must paint red.
    lines.push_back("12-05 11:01 lost");
    Write();
    clock.Set(LocalTime{std::chrono::seconds(LocalMoment("12-05 11:14"))});
    window.Refresh();
    EXPECT_TRUE(Summary().contains("2 outages")) << Summary().toStdString();
    Chart().resize(Chart().sizeHint());
    EXPECT_EQ(ColourAt("12-05 11:10"), QColor(0xd6, 0x27, 0x28));
}

TEST_F(HistoryWindowTest, ExportsOneRowPerDayAndPerOutageOrSaysWhyNot) {
    QTemporaryDir folder;
    const QString path = folder.filePath("history.csv");
    ASSERT_TRUE(window.ExportCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    // Each record starts a new line with its kind, so counting "\n" plus the kind counts rows: one
    // per day of the 30-day range and one per outage.
    EXPECT_EQ(csv.count("\nday,"), 30);
    EXPECT_EQ(csv.count("\noutage,"), 1);
    EXPECT_TRUE(
        csv.contains("\noutage,2026-12-05,2026-12-05T10:00:00+00:00,2026-12-05T10:30:00+00:00,,,,,,"
                     ",1800,yes\n"));

    // The subfolder does not exist, so writing fails, ExportCsv returns false, and the problem
    // label is shown.
    EXPECT_FALSE(window.ExportCsv(folder.filePath("missing/history.csv")));
    EXPECT_FALSE(window.findChild<QLabel*>("Lbl_HistoryProblem")->isHidden());
}

TEST_F(HistoryWindowTest, SaysSoWhenTheJournalCannotBeRead) {
    // The memory journal fails to read; the window still refreshes and reports the error, and its
    // summary counts no outages.
    journal.failing = true;
    window.Refresh();
    const QLabel* problem = window.findChild<QLabel*>("Lbl_HistoryProblem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains("the journal's disk is gone"));
    EXPECT_TRUE(Summary().contains("0 outages"));
}

}  // namespace
}  // namespace vellicord

// Shows the History window over a week of synthetic journal records and saves
// a picture of it, and one with an outage's tooltip, as PNG files in the
// folder given as the only argument. Run it on an X display (xvfb-run).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_instant_clock.hpp"
#include "fakes/memory_connection_journal.hpp"
#include "history/availability.hpp"
#include "history/synthetic_journal.hpp"
#include "monitor/ui/history_chart.hpp"
#include "monitor/ui/history_window.hpp"

namespace {

using namespace vellicord;

// Offsets of UTC, so the pictures are the same on any machine.
class Utc : public UtcOffsets {
  public:
    std::int32_t At(std::int64_t) const override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const Utc utc;
    const std::int64_t firstDay = 1'796'428'800;  // 2026-12-05 00:00 UTC
    fakes::MemoryConnectionJournal journal;
    journal.records = testing::SyntheticJournal(utc, firstDay).Days(7, 4);
    // Now is the evening of the seventh day; the journal ends an hour before.
    const std::int64_t now = firstDay + 6 * 86400 + 21 * 3600;
    std::erase_if(journal.records, [&](const JournalRecord& record) {
        return record.time.epochSeconds > now - 3600;
    });
    fakes::FakeClock clock{LocalTime{std::chrono::seconds(now)}};
    fakes::FakeInstantClock instants{clock};

    HistoryWindow window(journal, instants, utc);
    window.findChild<QComboBox*>("Combo_HistoryRange")->setCurrentIndex(0);
    window.move(0, 0);
    window.resize(760, 330);
    window.show();
    QTimer::singleShot(500, [&] {
        window.grab().save(folder.filePath(QStringLiteral("history-week.png")));
        // The tooltip of the outage across the second midnight, in the top rows.
        auto* chart = window.findChild<HistoryChart*>("HistoryChart");
        const Timeline timeline = BuildTimeline(journal.records, now);
        for (int y = 0; y < chart->height(); y += 4) {
            for (int x = 96; x < 96 + 480; x += 2) {
                const QString text = chart->ToolTipAt(QPoint(x, y));
                if (!text.isEmpty()) {
                    QToolTip::showText(chart->mapToGlobal(QPoint(x, y)), text, chart);
                    QTimer::singleShot(500, [&] {
                        const QRect area = window.frameGeometry().adjusted(0, 0, 200, 60);
                        QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(folder.filePath(QStringLiteral("history-hover.png")));
                        application.quit();
                    });
                    return;
                }
            }
        }
        application.quit();
    });
    const int result = QApplication::exec();
    std::printf("saved in %s\n", qPrintable(folder.absolutePath()));
    return result;
}

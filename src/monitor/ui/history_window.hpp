#pragma once

#include <QWidget>
#include <string>

#include "history/availability.hpp"
#include "platform/ports/connection_journal.hpp"
#include "platform/ports/instant_clock.hpp"

class QComboBox;
class QLabel;

namespace vellicord {

class HistoryChart;

// The line's history from the connection journal: a row per day (see
// HistoryChart), a summary of the range chosen (7, 30, 90 days or all), and
// Export CSV…. It reads the journal when it opens and each time Refresh is
// called; it never writes it.
class HistoryWindow : public QWidget {
    Q_OBJECT

  public:
    HistoryWindow(ConnectionJournal& journal, const InstantClock& clock, const UtcOffsets& offsets,
                  QWidget* parent = nullptr);

    // Reads the journal again and redraws.
    void Refresh();
    // Writes the range's CSV (one row per day, one per outage) to `path`;
    // false, with the reason shown in the window, when it cannot.
    bool ExportCsv(const QString& path);

  private:
    void AskAndExport();
    int RangeDays() const;

    ConnectionJournal& journal_;
    const InstantClock& clock_;
    const UtcOffsets& offsets_;
    QComboBox* range_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* problem_ = nullptr;
    HistoryChart* chart_ = nullptr;
    Timeline timeline_;
};

}  // namespace vellicord

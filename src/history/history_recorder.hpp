#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ports/connection_journal.hpp"
#include "platform/ports/instant_clock.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// How the program stopped.
enum class StopCause { Shutdown, Signal, FatalError, Restart };

// Days of records the journal keeps when HistoryDays is absent or no whole
// number from 1 to 36500.
inline constexpr int kDefaultHistoryDays = 400;
// A heartbeat follows the last record after this many seconds, on a tick.
inline constexpr std::int64_t kHeartbeatSeconds = 10 * 60;

// Writes the monitor's events to the connection journal. It never stops the
// monitor: a journal that fails is reported once and the program goes on.
// Until it is attached to a journal it records nothing.
class HistoryRecorder {
  public:
    using FailureReport = std::function<void(const std::string& problem)>;

    void Attach(ConnectionJournal& journal, const InstantClock& clock, Settings& settings,
                FailureReport reportFailure);
    // Told of every record written, after it is on the disk.
    void SetRecordedListener(std::function<void()> listener) { recorded_ = std::move(listener); }

    void Started(const std::string& caption);
    void Stopped(StopCause how);
    void LineUp(const std::string& address);
    void LineLost();
    void DialStarted(const std::string& entry);
    void DialEnded(const std::string& outcome);
    void Paused(const std::string& why);
    void Resumed();
    void Suspended();
    void Woke();
    // Each monitor tick: the line as the tick sees it (up, lost, or neither
    // while a dial runs), then a heartbeat when one is due.
    // `address` is asked only when the line came up.
    void Tick(bool lineUp, bool lineLost, const std::function<std::string()>& address);

  private:
    void Write(JournalEvent event, const std::string& detail = "");
    // Drops the records older than HistoryDays, once a day.
    void Prune(const Instant& now);
    int KeptDays();

    ConnectionJournal* journal_ = nullptr;
    const InstantClock* clock_ = nullptr;
    Settings* settings_ = nullptr;
    FailureReport reportFailure_;
    std::function<void()> recorded_;
    bool failureReported_ = false;
    // What the journal last said, so nothing is written twice.
    std::optional<bool> lineUp_;
    std::string address_;
    bool paused_ = false;
    std::optional<std::int64_t> lastWrite_;
    std::optional<std::int64_t> prunedDay_;
};

}  // namespace vellicord

/*
 * Turns monitor events into journal records, skipping the repeats it can see from the cached line
 * and pause state, and writing a heartbeat on a tick once ten minutes pass without a record. Every
 * record goes through Write, which stamps the clock time, appends, prunes at most once per local
 * day, and then tells the listener. A failing append is reported once through the failure callback
 * and swallowed. Attach must come first; until then no call writes anything.
 */
#include "history/history_recorder.hpp"

#include <charconv>
#include <exception>

namespace vellicord {

namespace {

// Any other value falls back to "shutdown".
const char* CauseWord(StopCause how) {
    switch (how) {
        case StopCause::Shutdown:
            return "shutdown";
        case StopCause::Signal:
            return "signal";
        case StopCause::FatalError:
            return "fatal-error";
        case StopCause::Restart:
            return "restart";
    }
    return "shutdown";
}

}  // namespace

void HistoryRecorder::Attach(ConnectionJournal& journal, const InstantClock& clock,
                             Settings& settings, FailureReport reportFailure) {
    journal_ = &journal;
    clock_ = &clock;
    settings_ = &settings;
    reportFailure_ = std::move(reportFailure);
}

// Forgets the line and pause state, so the new run's first LineUp or Paused is written even when
// it repeats the last run's.
void HistoryRecorder::Started(const std::string& caption) {
    lineUp_.reset();
    paused_ = false;
    Write(JournalEvent::Started, caption);
}

void HistoryRecorder::Stopped(StopCause how) {
    Write(JournalEvent::Stopped, CauseWord(how));
}

void HistoryRecorder::LineUp(const std::string& address) {
    // The comparison is false while lineUp_ is unset, so the first report after Started always
    // writes. A changed address while the line is up writes a new record.
    if (lineUp_ == true && address == address_)
        return;
    lineUp_ = true;
    address_ = address;
    Write(JournalEvent::LineUp, address);
}

void HistoryRecorder::LineLost() {
    // Only an already lost line is skipped. While lineUp_ is unset, the first loss is written even
    // with no LineUp before it.
    if (lineUp_ == false)
        return;
    lineUp_ = false;
    Write(JournalEvent::LineLost);
}

void HistoryRecorder::DialStarted(const std::string& entry) {
    // A dial means the monitor runs again, whatever stopped it.
    Resumed();
    Write(JournalEvent::DialStarted, entry);
}

void HistoryRecorder::DialEnded(const std::string& outcome) {
    Write(JournalEvent::DialEnded, outcome);
}

void HistoryRecorder::Paused(const std::string& why) {
    if (paused_)
        return;
    paused_ = true;
    Write(JournalEvent::Paused, why);
}

void HistoryRecorder::Resumed() {
    if (!paused_)
        return;
    paused_ = false;
    Write(JournalEvent::Resumed);
}

void HistoryRecorder::Suspended() {
    Write(JournalEvent::Suspended);
}

void HistoryRecorder::Woke() {
    Write(JournalEvent::Woke);
}

void HistoryRecorder::Tick(bool lineUp, bool lineLost,
                           const std::function<std::string()>& address) {
    if (!journal_)
        return;
    // Up wins over lost, and address() runs only when the line was not already up. Repeated losses
    // are skipped inside LineLost.
    if (lineUp && lineUp_ != true)
        LineUp(address());
    else if (lineLost)
        LineLost();
    const std::int64_t now = clock_->Now().epochSeconds;
    // A clock stepped back also gets its heartbeat, so the step shows.
    if (!lastWrite_ || now - *lastWrite_ >= kHeartbeatSeconds || now < *lastWrite_)
        Write(JournalEvent::Heartbeat);
}

void HistoryRecorder::Write(JournalEvent event, const std::string& detail) {
    if (!journal_)
        return;
    const Instant now = clock_->Now();
    // A failing journal is tried again at the next heartbeat, not every tick.
    lastWrite_ = now.epochSeconds;
    try {
        journal_->Append({now, event, detail});
        Prune(now);
    } catch (const std::exception& problem) {
        if (!failureReported_ && reportFailure_)
            reportFailure_(problem.what());
        failureReported_ = true;
        return;
    }
    if (recorded_)
        recorded_();
}

void HistoryRecorder::Prune(const Instant& now) {
    // Shifting by the offset numbers local days, so pruning runs on the first write after each
    // local midnight. For example, 90000 seconds at offset 0 is day 1.
    const std::int64_t day = (now.epochSeconds + now.utcOffsetSeconds) / 86400;
    if (prunedDay_ == day)
        return;
    prunedDay_ = day;
    // Keeps records from KeptDays times 86400 seconds before now. With 400 days, that is now minus
    // 34,560,000.
    journal_->KeepSince(now.epochSeconds - KeptDays() * 86400LL);
}

int HistoryRecorder::KeptDays() {
    const std::string text =
        settings_->GetSetting(section::Settings, "HistoryDays", kDefaultHistoryDays);
    int days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // Trailing text such as "30d", a parse failure, or a value outside 1 to 36500 all give the
    // default.
    if (error != std::errc() || end != text.data() + text.size() || days < 1 || days > 36500)
        return kDefaultHistoryDays;
    return days;
}

}  // namespace vellicord

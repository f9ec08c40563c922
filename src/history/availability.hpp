#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ports/connection_journal.hpp"
#include "platform/ports/instant_clock.hpp"

namespace vellicord {

// How the line's time is counted, from the connection journal.
//
// The records are taken in file order, and the time from one record to the
// next is counted by the state the first one left:
//   Up       the line is up (also while monitoring is paused);
//   Down     the program runs, the line is not up, monitoring is not paused;
//   Paused   the line is not up while the user or the configuration stopped
//            monitoring: counted apart, in neither side of the availability;
//   Unknown  the program is not running, or the system sleeps.
// Availability is Up / (Up + Down).
//
// What the program could not see is never guessed at:
// - A "started" record while the program was still running means it was
//   killed or the power went: its known time ends at its last record (it
//   writes one at least every ten minutes while its monitor cycle runs), and
//   the time up to the new start is Unknown.
// - While the monitor cycle runs (not paused, no dial pending) records come
//   at most ten minutes apart; a longer gap is a forward step of the clock or
//   a sleep the program was not told of, and counts as Unknown.
// - At the end of the journal, the last state lasts until `now` when the
//   last record is no older than that gap allows (the program still runs);
//   otherwise the known time ends at the last record.
// - All times are absolute (UTC); a clock stepped backwards makes a record
//   older than the one before it. Time already counted is never counted
//   again: the time after a backward step counts only from the newest moment
//   counted so far, so no second of the day is counted twice.
//
// Local days: a day runs from one local midnight to the next, found with
// the time zone's offsets, so a day is 23 or 25 hours long when the clocks
// change, and its figures add up to its real length. Moments are absolute,
// so a change of the clocks moves no time from one kind to another.
//
// An outage is a stretch of Down time with no other kind inside; it ends
// when the line comes up (a recovery), or when the program stops, the system
// sleeps or monitoring is paused. An outage across midnight is split between
// the days for their figures, and counts once in a range. The mean time to
// recover is the mean length of the outages that ended with the line up.
enum class LineTime { Up, Down, Paused, Unknown };

struct TimeSpan {
    std::int64_t begin = 0;  // epoch seconds
    std::int64_t end = 0;    // epoch seconds, after begin
    LineTime kind = LineTime::Unknown;

    std::int64_t Length() const { return end - begin; }
    bool operator==(const TimeSpan&) const = default;
};

struct Outage {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    bool recovered = false;  // ended with the line up

    std::int64_t Length() const { return end - begin; }
    bool operator==(const Outage&) const = default;
};

// The longest gap between records while the monitor cycle runs that is
// still trusted: ten minutes between heartbeats and room for a slow tick.
inline constexpr std::int64_t kLongestTrustedGap = 15 * 60;

// What the journal says, in time order: spans of the kinds above (Unknown
// spans only where time between records was unknown) and the outages.
struct Timeline {
    std::vector<TimeSpan> spans;
    std::vector<Outage> outages;
};

Timeline BuildTimeline(const std::vector<JournalRecord>& records, std::int64_t now);

struct Figures {
    std::int64_t up = 0, down = 0, paused = 0, unknown = 0;  // seconds
    int outages = 0;
    std::int64_t longestOutage = 0;
    std::int64_t recoveredOutages = 0;
    std::int64_t recoveryTime = 0;  // total length of the recovered outages

    // Up / (Up + Down); nothing when neither was seen.
    std::optional<double> Availability() const;
    // Mean length of the recovered outages; nothing when there were none.
    std::optional<std::int64_t> MeanTimeToRecover() const;
};

// A local calendar day and its absolute bounds.
struct LocalDay {
    std::chrono::year_month_day date;
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

struct DayHistory {
    LocalDay day;
    Figures figures;
    // The day's spans, clipped to it, Unknown filling every gap, up to the
    // day's end or `now`, whichever comes first.
    std::vector<TimeSpan> spans;
    // The outages that touch the day, whole.
    std::vector<Outage> outages;
};

// The local day that holds `moment`.
LocalDay DayOf(std::int64_t moment, const UtcOffsets& offsets);
// The day `count` days after `day` (before it when negative).
LocalDay DayAfter(const LocalDay& day, int count, const UtcOffsets& offsets);

// The figures of each day from `first` to `last`, in order. Time after `now`
// is not counted at all.
std::vector<DayHistory> SplitIntoDays(const Timeline& timeline, const LocalDay& first,
                                      const LocalDay& last, std::int64_t now,
                                      const UtcOffsets& offsets);

// The figures of the time from `begin` to `end`: each outage counts once,
// with its part inside the range.
Figures Summarize(const Timeline& timeline, std::int64_t begin, std::int64_t end);

}  // namespace vellicord

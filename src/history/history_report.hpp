#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/availability.hpp"

namespace vellicord {

// The days a history shows and their figures.
struct HistoryRange {
    std::vector<DayHistory> days;  // oldest first
    Figures total;
    std::int64_t begin = 0;
    std::int64_t end = 0;  // now, or the last day's end when that is earlier
};

// The last `dayCount` local days up to the one holding `now`; with
// `dayCount` 0, every day from the journal's first record on.
HistoryRange MakeHistoryRange(const Timeline& timeline, int dayCount, std::int64_t now,
                              const UtcOffsets& offsets);

// "h:mm:ss", hours not wrapping at a day.
std::string FormatDuration(std::int64_t seconds);
// "99.93 %", or "-" when there is nothing to divide.
std::string FormatAvailability(const Figures& figures);
// "yyyy-mm-dd"
std::string FormatDate(const LocalDay& day);

// One line on a range: availability, outages, longest, downtime, mean time to recover.
std::string SummaryLine(const Figures& figures);

// The per-day table and the summary, as --history prints them.
std::string FormatHistoryTable(const HistoryRange& range, const std::string& title);

// Comma-separated values: a header, one row per day, one row per outage
// (each outage once, whole, in the range's time).
std::string FormatHistoryCsv(const HistoryRange& range, const Timeline& timeline,
                             const UtcOffsets& offsets);

}  // namespace vellicord

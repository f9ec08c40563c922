/*
 * Builds the history report. MakeHistoryRange picks the local days to show, splits the timeline
 * into them and sums the whole span. The formatters turn that range into either an aligned table
 * that ends with a summary line, or comma-separated rows. Durations are whole seconds printed as
 * h:mm:ss, and CSV times use the journal's time format with the UTC offset in force at each
 * moment.
 */
#include "history/history_report.hpp"

#include <cstdio>

#include "history/journal_format.hpp"

namespace vellicord {

namespace {

std::string TimeText(std::int64_t moment, const UtcOffsets& offsets) {
    // Each moment is printed with the offset in force at that moment, so a day that spans a clock
    // change shows its begin and end in different offsets.
    return FormatJournalTime({moment, offsets.At(moment)});
}

std::string Padded(std::string text, std::size_t width) {
    // Longer text is left whole, so a value wider than its column pushes the rest of the row to
    // the right.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

HistoryRange MakeHistoryRange(const Timeline& timeline, int dayCount, std::int64_t now,
                              const UtcOffsets& offsets) {
    const LocalDay today = DayOf(now, offsets);
    // A dayCount of 3 starts two days before today, giving three days; 0 or a negative count is
    // raised to 1 here, which gives today alone.
    LocalDay first = DayAfter(today, 1 - std::max(dayCount, 1), offsets);
    // With dayCount 0 and a non-empty timeline, the range reaches back to the day of the first
    // span, or the day of now if that span begins later; an empty timeline keeps today alone.
    if (dayCount == 0 && !timeline.spans.empty())
        first = DayOf(std::min(timeline.spans.front().begin, now), offsets);
    HistoryRange range;
    range.days = SplitIntoDays(timeline, first, today, now, offsets);
    range.begin = first.begin;
    // The range stops at now, so today counts only its elapsed part.
    range.end = std::min(now, today.end);
    range.total = Summarize(timeline, range.begin, range.end);
    return range;
}

std::string FormatDuration(std::int64_t seconds) {
    char text[32];
    // Hours are not taken modulo 24: 3725 seconds gives "1:02:05" and 90000 gives "25:00:00".
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string FormatAvailability(const Figures& figures) {
    const std::optional<double> availability = figures.Availability();
    if (!availability)
        return "-";
    char text[32];
    // The fraction is scaled to a percentage, so 0.99934 prints as "99.93 %".
    std::snprintf(text, sizeof text, "%.2f %%", *availability * 100);
    return text;
}

std::string FormatDate(const LocalDay& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.date.year()),
                  static_cast<unsigned>(day.date.month()), static_cast<unsigned>(day.date.day()));
    return text;
}

std::string SummaryLine(const Figures& figures) {
    const std::optional<std::int64_t> recover = figures.MeanTimeToRecover();
    // "outage" is singular only for exactly one, and an absent mean time to recover prints "-".
    return "availability " + FormatAvailability(figures) + ", " + std::to_string(figures.outages) +
           (figures.outages == 1 ? " outage" : " outages") + ", longest " +
           FormatDuration(figures.longestOutage) + ", downtime " + FormatDuration(figures.down) +
           ", mean time to recover " + (recover ? FormatDuration(*recover) : std::string("-")) +
           ", paused " + FormatDuration(figures.paused) + ", unknown " +
           FormatDuration(figures.unknown);
}

std::string FormatHistoryTable(const HistoryRange& range, const std::string& title) {
    std::string text =
        "Day         Up         Down       Paused     Unknown    Available  Outages\n";
    for (const DayHistory& day : range.days) {
        const Figures& f = day.figures;
        // Column widths match the header: 12 for the date, 11 for each figure, and the outage
        // count last with no padding.
        text += Padded(FormatDate(day.day), 12) + Padded(FormatDuration(f.up), 11) +
                Padded(FormatDuration(f.down), 11) + Padded(FormatDuration(f.paused), 11) +
                Padded(FormatDuration(f.unknown), 11) + Padded(FormatAvailability(f), 11) +
                std::to_string(f.outages) + "\n";
    }
    // The closing line covers the whole range through range.total, not the sum of the rows printed
    // above.
    text += title + ": " + SummaryLine(range.total) + "\n";
    return text;
}

std::string FormatHistoryCsv(const HistoryRange& range, const Timeline& timeline,
                             const UtcOffsets& offsets) {
    std::string text =
        "record,day,start,end,up_seconds,down_seconds,paused_seconds,unknown_seconds,"
        "availability,outages,length_seconds,recovered\n";
    for (const DayHistory& day : range.days) {
        const Figures& f = day.figures;
        const std::optional<double> availability = f.Availability();
        // The ratio stays empty when Availability has no value, which leaves that field blank;
        // otherwise it is the raw fraction with six decimals, not a percentage.
        char ratio[32] = "";
        if (availability)
            std::snprintf(ratio, sizeof ratio, "%.6f", *availability);
        // Day rows leave the last two columns, length and recovered, empty.
        text += "day," + FormatDate(day.day) + "," + TimeText(day.day.begin, offsets) + "," +
                TimeText(day.day.end, offsets) + "," + std::to_string(f.up) + "," +
                std::to_string(f.down) + "," + std::to_string(f.paused) + "," +
                std::to_string(f.unknown) + "," + ratio + "," + std::to_string(f.outages) + ",,\n";
    }
    for (const Outage& outage : timeline.outages) {
        // An outage is kept when it overlaps [begin, end) at all. It is then written whole with
        // its own begin and end, and its day is the one it began on, which can be earlier than the
        // range's first day.
        if (outage.end <= range.begin || outage.begin >= range.end)
            continue;
        // The seven commas after the end time leave the six figure columns empty, so length and
        // recovered land in the last two of the twelve header columns.
        text += "outage," + FormatDate(DayOf(outage.begin, offsets)) + "," +
                TimeText(outage.begin, offsets) + "," + TimeText(outage.end, offsets) + ",,,,,,," +
                std::to_string(outage.Length()) + "," + (outage.recovered ? "yes" : "no") + "\n";
    }
    return text;
}

}  // namespace vellicord

/*
 * Turns journal records into a timeline of typed spans and outages, then clips that timeline to
 * local days or to ranges and totals the figures. BuildTimeline replays the records through
 * RunState and writes each gap between consecutive records through SpanWriter, which trims overlap
 * and merges neighbours of the same kind. OutagesOf then reads the outages off the finished spans.
 * SplitIntoDays and Summarize clip the spans with SpansWithin, pick the touching outages with
 * OutagesWithin, and total both in FiguresOf. Day bounds come from MidnightOf and the UtcOffsets.
 */
#include "history/availability.hpp"

#include <algorithm>

namespace vellicord {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// What the records so far say about the program and the line.
struct RunState {
    bool running = false;
    bool up = false;
    bool paused = false;
    bool asleep = false;
    bool dialling = false;

    // Not running or asleep hides everything. An up line counts as Up even while paused. Otherwise
    // pausing decides between Paused and Down.
    LineTime Kind() const {
        if (!running || asleep)
            return LineTime::Unknown;
        if (up)
            return LineTime::Up;
        return paused ? LineTime::Paused : LineTime::Down;
    }
    // While the monitor cycle runs, the program writes at least a heartbeat.
    bool CycleRuns() const { return running && !asleep && !paused && !dialling; }

    // Started clears every flag, since nothing from an earlier run carries over. Resumed also ends
    // any dial. Heartbeat changes nothing and only marks time.
    void Apply(const JournalRecord& record) {
        switch (record.event) {
            case JournalEvent::Started:
                *this = RunState{};
                running = true;
                break;
            case JournalEvent::Stopped:
                running = false;
                break;
            case JournalEvent::LineUp:
                up = true;
                break;
            case JournalEvent::LineLost:
                up = false;
                break;
            case JournalEvent::DialStarted:
                dialling = true;
                break;
            case JournalEvent::DialEnded:
                dialling = false;
                break;
            case JournalEvent::Paused:
                paused = true;
                break;
            case JournalEvent::Resumed:
                paused = false;
                dialling = false;
                break;
            case JournalEvent::Suspended:
                asleep = true;
                break;
            case JournalEvent::Woke:
                asleep = false;
                break;
            case JournalEvent::Heartbeat:
                break;
        }
    }
};

// Collects spans in time order; time already counted is not counted again.
class SpanWriter {
  public:
    explicit SpanWriter(std::vector<TimeSpan>& spans) : spans_(spans) {}

    // Begin is pushed forward to the last span's end, so overlap or a backward clock step never
    // counts twice. If the last span ends at 100, Add(90, 130, Up) writes only 100 to 130. An
    // empty result is dropped, and a piece continuing the last span with the same kind extends it.
    void Add(std::int64_t begin, std::int64_t end, LineTime kind) {
        if (!spans_.empty())
            begin = std::max(begin, spans_.back().end);
        if (end <= begin)
            return;
        if (!spans_.empty() && spans_.back().end == begin && spans_.back().kind == kind)
            spans_.back().end = end;
        else
            spans_.push_back({begin, end, kind});
    }

  private:
    std::vector<TimeSpan>& spans_;
};

// Every Down span becomes one outage, because touching Down pieces were already merged. It is
// recovered only when the next span is Up and starts exactly at its end, so an Unknown or Paused
// span in between means no recovery.
std::vector<Outage> OutagesOf(const std::vector<TimeSpan>& spans) {
    std::vector<Outage> outages;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].kind != LineTime::Down)
            continue;
        const bool recovered = i + 1 < spans.size() && spans[i + 1].kind == LineTime::Up &&
                               spans[i + 1].begin == spans[i].end;
        outages.push_back({spans[i].begin, spans[i].end, recovered});
    }
    return outages;
}

std::int64_t MidnightOf(sys_days date, const UtcOffsets& offsets) {
    // The instant whose local time is the day's 00:00: the offset is looked
    // up twice, as the first guess may fall on the other side of a change.
    const std::int64_t local = date.time_since_epoch().count() * 86400LL;
    // With a steady offset of +3600, day 19000 gives local 1,641,600,000 and the instant
    // 1,641,596,400.
    return local - offsets.At(local - offsets.At(local));
}

// Begin and end come from separate midnight lookups, so a day's length follows the offsets rather
// than a fixed 86400.
LocalDay MakeDay(sys_days date, const UtcOffsets& offsets) {
    return {std::chrono::year_month_day(date), MidnightOf(date, offsets),
            MidnightOf(date + days(1), offsets)};
}

// The spans from `begin` to `end`, clipped, with Unknown in every gap.
std::vector<TimeSpan> SpansWithin(const std::vector<TimeSpan>& spans, std::int64_t begin,
                                  std::int64_t end) {
    std::vector<TimeSpan> within;
    if (end <= begin)
        return within;
    SpanWriter writer(within);
    std::int64_t covered = begin;
    // This finds the first span ending after begin and relies on spans being sorted and not
    // overlapping. A span ending exactly at begin is skipped. With spans Up 0 to 50 and Down 80 to
    // 200, range 30 to 100 yields Up 30 to 50, Unknown 50 to 80 and Down 80 to 100.
    auto span =
        std::upper_bound(spans.begin(), spans.end(), begin,
                         [](std::int64_t moment, const TimeSpan& s) { return moment < s.end; });
    for (; span != spans.end() && span->begin < end; ++span) {
        const std::int64_t from = std::max(span->begin, begin);
        writer.Add(covered, from, LineTime::Unknown);
        const std::int64_t to = std::min(span->end, end);
        writer.Add(from, to, span->kind);
        covered = to;
    }
    // Fills any tail after the last span up to end with Unknown.
    writer.Add(covered, end, LineTime::Unknown);
    return within;
}

std::vector<Outage> OutagesWithin(const std::vector<Outage>& outages, std::int64_t begin,
                                  std::int64_t end) {
    std::vector<Outage> within;
    // Takes whole each outage ending after begin and starting before end. Clipping is left to
    // FiguresOf.
    auto outage =
        std::upper_bound(outages.begin(), outages.end(), begin,
                         [](std::int64_t moment, const Outage& o) { return moment < o.end; });
    for (; outage != outages.end() && outage->begin < end; ++outage)
        within.push_back(*outage);
    return within;
}

Figures FiguresOf(const std::vector<TimeSpan>& spans, const std::vector<Outage>& outages,
                  std::int64_t begin, std::int64_t end) {
    Figures figures;
    for (const TimeSpan& span : spans) {
        switch (span.kind) {
            case LineTime::Up:
                figures.up += span.Length();
                break;
            case LineTime::Down:
                figures.down += span.Length();
                break;
            case LineTime::Paused:
                figures.paused += span.Length();
                break;
            case LineTime::Unknown:
                figures.unknown += span.Length();
                break;
        }
    }
    for (const Outage& outage : outages) {
        // Only the part inside the range counts. An outage from 80 to 200 in range 0 to 100 gives
        // 20 seconds.
        const std::int64_t length = std::min(outage.end, end) - std::max(outage.begin, begin);
        ++figures.outages;
        figures.longestOutage = std::max(figures.longestOutage, length);
        // A recovery counts only in the day or range where the outage ends, and only with its part
        // inside. A recovery across midnight therefore adds just the later day's seconds to that
        // day.
        if (outage.recovered && outage.end <= end) {
            ++figures.recoveredOutages;
            figures.recoveryTime += length;
        }
    }
    return figures;
}

}  // namespace

// Each gap is written before the later record is applied, so it takes the state the earlier record
// left.
Timeline BuildTimeline(const std::vector<JournalRecord>& records, std::int64_t now) {
    Timeline timeline;
    SpanWriter writer(timeline.spans);
    RunState state;
    const JournalRecord* previous = nullptr;
    for (const JournalRecord& record : records) {
        if (previous) {
            const std::int64_t from = previous->time.epochSeconds;
            const std::int64_t to = record.time.epochSeconds;
            const bool killed = state.running && record.event == JournalEvent::Started;
            // With the cycle running, records at 1000 and 2000 leave a gap of 1000, which is over
            // 900, so it counts as Unknown. Gaps while paused or dialling are trusted at any
            // length.
            const bool unseen = state.CycleRuns() && to - from > kLongestTrustedGap;
            writer.Add(from, to, killed || unseen ? LineTime::Unknown : state.Kind());
        }
        state.Apply(record);
        previous = &record;
    }
    // The program still runs when its last record is recent enough; a pause
    // writes nothing, but counts apart from the availability either way.
    if (previous) {
        const std::int64_t last = previous->time.epochSeconds;
        // When now is before the last record, nothing is added, since the writer drops empty
        // spans.
        if (now - last <= kLongestTrustedGap || state.Kind() == LineTime::Paused)
            writer.Add(last, now, state.Kind());
    }
    timeline.outages = OutagesOf(timeline.spans);
    return timeline;
}

std::optional<double> Figures::Availability() const {
    // With no Up or Down seconds there is no ratio, which also avoids dividing by zero. For
    // example, 3000 up and 600 down give about 0.833.
    if (up + down == 0)
        return std::nullopt;
    return static_cast<double>(up) / static_cast<double>(up + down);
}

std::optional<std::int64_t> Figures::MeanTimeToRecover() const {
    if (recoveredOutages == 0)
        return std::nullopt;
    // Integer division rounds down: three recoveries totalling 100 seconds give 33.
    return recoveryTime / recoveredOutages;
}

LocalDay DayOf(std::int64_t moment, const UtcOffsets& offsets) {
    // Shifts the moment by its offset and floors it to whole days to find the local date, then
    // rebuilds the bounds. Moment 1,641,596,400 at +3600 lands on day 19000.
    const sys_seconds local{std::chrono::seconds(moment + offsets.At(moment))};
    return MakeDay(std::chrono::floor<days>(local), offsets);
}

LocalDay DayAfter(const LocalDay& day, int count, const UtcOffsets& offsets) {
    return MakeDay(sys_days(day.date) + days(count), offsets);
}

std::vector<DayHistory> SplitIntoDays(const Timeline& timeline, const LocalDay& first,
                                      const LocalDay& last, std::int64_t now,
                                      const UtcOffsets& offsets) {
    std::vector<DayHistory> history;
    // Steps through calendar dates rather than seconds. A first day after the last gives an empty
    // result.
    for (sys_days date = sys_days(first.date); date <= sys_days(last.date); date += days(1)) {
        DayHistory day{MakeDay(date, offsets), {}, {}, {}};
        // Clips each day at now, so today stops at the present and a day starting after now gets
        // no spans.
        const std::int64_t end = std::min(day.day.end, now);
        day.spans = SpansWithin(timeline.spans, day.day.begin, end);
        day.outages = OutagesWithin(timeline.outages, day.day.begin, end);
        day.figures = FiguresOf(day.spans, day.outages, day.day.begin, end);
        history.push_back(std::move(day));
    }
    return history;
}

Figures Summarize(const Timeline& timeline, std::int64_t begin, std::int64_t end) {
    return FiguresOf(SpansWithin(timeline.spans, begin, end),
                     OutagesWithin(timeline.outages, begin, end), begin, end);
}

}  // namespace vellicord

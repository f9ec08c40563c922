#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "history/journal_format.hpp"
#include "platform/ports/instant_clock.hpp"

namespace vellicord::testing {

// The offsets of a named time zone, from the C library's rules.
class ZoneOffsets : public UtcOffsets {
  public:
    explicit ZoneOffsets(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    std::int32_t At(std::int64_t epochSeconds) const override {
        const auto moment = static_cast<std::time_t>(epochSeconds);
        std::tm local{};
        ::localtime_r(&moment, &local);
        return static_cast<std::int32_t>(local.tm_gmtoff);
    }
};

// The moment of a local "MM-DD HH:MM" of 2026 in the zone set by ZoneOffsets.
inline std::int64_t LocalMoment(const std::string& text) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = std::stoi(text.substr(0, 2)) - 1;
    local.tm_mday = std::stoi(text.substr(3, 2));
    local.tm_hour = std::stoi(text.substr(6, 2));
    local.tm_min = std::stoi(text.substr(9, 2));
    local.tm_isdst = -1;
    return ::mktime(&local);
}

// A journal's text from lines "MM-DD HH:MM word [text]" in local time. The
// running program's heartbeats are filled in every ten minutes between two
// lines, except before a line marked "~", whose gap is silent (a kill, a
// sleep, a pause or a clock step).
inline std::string JournalText(const std::vector<std::string>& lines, const UtcOffsets& offsets) {
    std::string text = JournalHeader();
    std::int64_t previous = 0;
    bool first = true;
    for (std::string line : lines) {
        const bool silent = line.front() == '~';
        if (silent)
            line.erase(0, 1);
        const std::int64_t moment = LocalMoment(line.substr(0, 11));
        if (!first && !silent) {
            for (std::int64_t beat = previous + 600; beat < moment; beat += 600)
                text +=
                    FormatJournalRecord({{beat, offsets.At(beat)}, JournalEvent::Heartbeat, ""});
        }
        // The line's own time, then its words as they stand.
        const std::string stamp =
            FormatJournalRecord({{moment, offsets.At(moment)}, JournalEvent::Heartbeat, ""});
        text += stamp.substr(0, stamp.find(' ')) + " " + line.substr(12) + "\n";
        previous = moment;
        first = false;
    }
    return text;
}

}  // namespace vellicord::testing

/*
 * Reads and writes the connection journal's text: a header line naming the format version, then
 * one line per record. Each record line holds a local time with its offset, an event word and an
 * optional free text. Writing goes through JournalHeader and FormatJournalRecord. Reading goes
 * through ParseJournal, which checks the header with JournalVersionOf and then parses each
 * complete line with ParseRecord and ParseTime. kEventWords is the one table both directions use
 * to map events to words.
 */
#include "history/journal_format.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vellicord {

namespace {

constexpr std::string_view kHeaderWords = "Vellicord connection journal ";

struct EventWord {
    JournalEvent event;
    std::string_view word;
    bool hasDetail;
};

// Lookups scan this table in order and take the first match in both directions, so each word and
// each event must appear only once.
constexpr std::array<EventWord, 11> kEventWords = {{
    {JournalEvent::Started, "started", true},
    {JournalEvent::Stopped, "stopped", true},
    {JournalEvent::LineUp, "up", true},
    {JournalEvent::LineLost, "lost", false},
    {JournalEvent::DialStarted, "dial", true},
    {JournalEvent::DialEnded, "dialed", true},
    {JournalEvent::Paused, "paused", true},
    {JournalEvent::Resumed, "resumed", false},
    {JournalEvent::Suspended, "sleep", false},
    {JournalEvent::Woke, "wake", false},
    {JournalEvent::Heartbeat, "alive", false},
}};

// The word must match exactly, case included; an unknown word makes the whole line unreadable.
const EventWord* FindWord(std::string_view word) {
    for (const EventWord& entry : kEventWords) {
        if (entry.word == word)
            return &entry;
    }
    return nullptr;
}

// A line holds one record, so free text loses its control characters.
std::string CleanText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes below 0x20 and the byte 0x7F become spaces; bytes from 0x80 up are kept, so
        // multi-byte UTF-8 text passes through unchanged.
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return clean;
}

}  // namespace

std::string FormatJournalTime(const Instant& time) {
    using namespace std::chrono;
    // Adding the offset turns the moment into local wall time counted as if it were UTC, so the
    // day and the clock can be split off without a time zone: 04:07:44 UTC with an offset of 3600
    // becomes 05:07:44.
    const sys_seconds local{seconds(time.epochSeconds + time.utcOffsetSeconds)};
    // floor rather than truncation keeps moments before the epoch on the right day.
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss clock(local - day);
    // The sign is printed apart from the magnitude: an offset of -19800 seconds is 330 minutes and
    // prints as "-05:30".
    const int offsetMinutes = std::abs(time.utcOffsetSeconds) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), time.utcOffsetSeconds < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

namespace {

// Reads `width` digits at `at`; false when they are not all digits.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t width, int& value) {
    if (at + width > text.size())
        return false;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // Every character was checked above, so from_chars always sees exactly width digits and its
    // result needs no check.
    std::from_chars(text.data() + at, text.data() + at + width, value);
    return true;
}

// "yyyy-mm-ddThh:mm:ss+hh:mm", exactly.
std::optional<Instant> ParseTime(std::string_view text) {
    // The separators sit at fixed places in the 25-character form: '-' at 4 and 7, 'T' at 10, ':'
    // at 13 and 16, the sign at 19 and ':' at 22.
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text[19] != '+' && text[19] != '-') ||
        text[22] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) ||
        !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour) ||
        !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second) ||
        !ReadDigits(text, 20, 2, offsetHours) || !ReadDigits(text, 23, 2, offsetMinutes))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    // date.ok rejects impossible dates such as February 30, and a seconds value of 60 is rejected
    // too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59 || offsetMinutes > 59)
        return std::nullopt;
    const int offset = (text[19] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    const std::int64_t local =
        sys_days(date).time_since_epoch().count() * 86400LL + hour * 3600 + minute * 60 + second;
    // The written local time minus its offset gives the absolute moment, so 05:07:44+01:00 becomes
    // 04:07:44 UTC; the offset is kept so the line can be written back the same way.
    return Instant{local - offset, offset};
}

std::optional<JournalRecord> ParseRecord(std::string_view line) {
    // The time field runs to the first space, so a line with no space at all is unreadable.
    const std::size_t timeEnd = line.find(' ');
    if (timeEnd == std::string_view::npos)
        return std::nullopt;
    const std::optional<Instant> time = ParseTime(line.substr(0, timeEnd));
    if (!time)
        return std::nullopt;
    const std::string_view rest = line.substr(timeEnd + 1);
    // With no second space, the rest is the bare event word and the detail stays empty, as for
    // "lost".
    const std::size_t wordEnd = rest.find(' ');
    const EventWord* word = FindWord(rest.substr(0, wordEnd));
    if (!word)
        return std::nullopt;
    JournalRecord record{*time, word->event, ""};
    if (wordEnd != std::string_view::npos)
        record.detail = CleanText(rest.substr(wordEnd + 1));
    return record;
}

}  // namespace

std::string_view JournalEventWord(JournalEvent event) {
    for (const EventWord& entry : kEventWords) {
        if (entry.event == event)
            return entry.word;
    }
    // An event missing from the table is written as "alive".
    return "alive";
}

std::string JournalHeader() {
    return std::string(kHeaderWords) + std::to_string(kJournalFormatVersion) + "\n";
}

std::optional<int> JournalVersionOf(std::string_view text) {
    // A header cut short by a power loss names no version yet: the file is
    // this program's new, empty journal.
    if (text.find('\n') == std::string_view::npos && JournalHeader().starts_with(text))
        return kJournalFormatVersion;
    if (text.substr(0, kHeaderWords.size()) != kHeaderWords)
        return std::nullopt;
    const std::string_view rest = text.substr(kHeaderWords.size());
    int version = 0;
    // The version digits must follow the header words directly and end in a line feed: "...journal
    // 2\n" gives 2, while "...journal 1x\n" or a header with no line end gives nothing.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), version);
    if (error != std::errc() || version < 1)
        return std::nullopt;
    if (end == rest.data() + rest.size() || *end != '\n')
        return std::nullopt;
    return version;
}

std::string FormatJournalRecord(const JournalRecord& record) {
    std::string line = FormatJournalTime(record.time);
    line += ' ';
    line += JournalEventWord(record.event);
    // An empty detail adds no trailing space, so the line reads back as the bare word.
    if (!record.detail.empty()) {
        line += ' ';
        line += CleanText(record.detail);
    }
    line += '\n';
    return line;
}

JournalContents ParseJournal(std::string_view text) {
    const std::optional<int> version = JournalVersionOf(text);
    if (!version)
        throw JournalVersionError("not a Vellicord connection journal");
    // Versions older than this one get through and are read with the same line parser.
    if (*version > kJournalFormatVersion)
        throw JournalVersionError("written by a newer Vellicord (journal format " +
                                  std::to_string(*version) + "; this one reads format " +
                                  std::to_string(kJournalFormatVersion) + ")");
    JournalContents contents;
    const std::size_t headerEnd = text.find('\n');
    // A header without its line end, one cut short, yields no records and no torn tail.
    if (headerEnd == std::string_view::npos)
        return contents;
    for (std::size_t start = headerEnd + 1; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // The final piece without a line feed is a write that was cut short: it is flagged, not
        // parsed and not counted as unreadable.
        if (end == std::string_view::npos) {
            contents.tornTail = true;
            break;
        }
        // An empty line has no space, so it counts as unreadable.
        if (std::optional<JournalRecord> record = ParseRecord(text.substr(start, end - start)))
            contents.records.push_back(std::move(*record));
        else
            ++contents.unreadableLines;
        start = end + 1;
    }
    return contents;
}

}  // namespace vellicord

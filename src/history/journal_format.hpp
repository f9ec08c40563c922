#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ports/connection_journal.hpp"

namespace vellicord {

// The connection journal's file, $XDG_STATE_HOME/Vellicord/connection.journal:
// plain UTF-8 text, one record per line, each line ended by a line feed.
//
//   Vellicord connection journal 1
//   2026-12-13T05:07:44+01:00 started Vellicord v1.0
//   2026-12-13T05:07:45+01:00 lost
//   2026-12-13T05:07:45+01:00 dial DSL
//   2026-12-13T05:07:51+01:00 up 192.0.2.7
//   2026-12-13T05:07:51+01:00 dialed connected
//   2026-12-13T05:17:55+01:00 alive
//
// The first line names the format and its version (1). Every other line is
// the local date-time with its offset from UTC (ISO 8601, so both the
// absolute moment and the local day can be read off), one space, the event
// word, and for some events one space and a free text:
//
//   started TEXT    the program started (TEXT: its caption)
//   stopped HOW     it stopped: shutdown, signal, fatal-error or restart
//   up ADDRESS      the line is up
//   lost            the line is not up
//   dial ENTRY      a dial attempt begins
//   dialed OUTCOME  its outcome: connected, refused, failed or error CODE TEXT
//   paused WHY      monitoring stopped: user, configuration, first-run,
//                   entry-not-found or autodial-off
//   resumed         monitoring runs again
//   sleep           the system is about to suspend
//   wake            the system is back from suspend
//   alive           the program runs: written when ten minutes have passed
//                   since the record before, while the monitor cycle runs
//
// Free text never holds a control character. A reader takes the lines in
// file order, skips a last line that has no line end (a write that was cut
// short) and counts other lines it cannot read; a version it does not know
// is an error, and such a file is never written to.
inline constexpr int kJournalFormatVersion = 1;

// A journal of a format version this program does not know.
class JournalVersionError : public std::runtime_error {
  public:
    explicit JournalVersionError(const std::string& message) : std::runtime_error(message) {}
};

// The first line, with its line end.
std::string JournalHeader();

// The format version a journal's text declares; nothing when the text is not
// a journal at all (empty text counts as a journal of this version).
std::optional<int> JournalVersionOf(std::string_view text);

// One record as its line, with its line end.
std::string FormatJournalRecord(const JournalRecord& record);

// The records of a journal's text. Raises JournalVersionError for a newer
// version or for text that is not a journal.
JournalContents ParseJournal(std::string_view text);

// "yyyy-mm-ddThh:mm:ss+hh:mm": the moment's local time and its offset.
std::string FormatJournalTime(const Instant& time);

// The event's word in the file.
std::string_view JournalEventWord(JournalEvent event);

}  // namespace vellicord

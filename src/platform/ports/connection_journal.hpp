#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports/instant_clock.hpp"

namespace vellicord {

// What happened to the program or the line.
enum class JournalEvent {
    Started,  // detail: the program's caption
    Stopped,  // detail: how (see StopCause)
    LineUp,   // detail: the line's address
    LineLost,
    DialStarted,  // detail: the entry dialled
    DialEnded,    // detail: the outcome
    Paused,       // detail: why
    Resumed,
    Suspended,  // the system goes to sleep
    Woke,       // the system is back from sleep
    Heartbeat,  // the program still runs
};

struct JournalRecord {
    Instant time;
    JournalEvent event = JournalEvent::Heartbeat;
    std::string detail;

    bool operator==(const JournalRecord&) const = default;
};

// The records as read back: what could not be used is counted, not hidden.
struct JournalContents {
    std::vector<JournalRecord> records;
    // A last line without its line end: a write cut short by a kill.
    bool tornTail = false;
    // Whole lines that are not records of this format.
    int unreadableLines = 0;
};

// The connection journal: an append-only record of the program's and the
// line's events, kept beside the daily logs whatever LogToDisk says.
// Failures raise RunTimeError; a journal written by a newer version of the
// program raises JournalVersionError and is never written to.
class ConnectionJournal {
  public:
    virtual ~ConnectionJournal() = default;

    // Adds one record, on the disk before it returns.
    virtual void Append(const JournalRecord& record) = 0;
    // Drops the records older than `oldest` (epoch seconds) when there are any.
    virtual void KeepSince(std::int64_t oldest) = 0;
    virtual JournalContents Read() = 0;
};

}  // namespace vellicord

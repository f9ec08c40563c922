/*
 * Keeps journal records in a vector in the order they were appended. Append adds to it, KeepSince
 * prunes records older than a cutoff, and Read hands back a copy of them all. Setting failing
 * makes each of these three throw a path/file access error before it changes anything.
 */
#pragma once

#include <string>
#include <vector>

#include "history/journal_format.hpp"
#include "platform/ports/connection_journal.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord::fakes {

// A journal in memory; it fails every call while `failing` is set.
class MemoryConnectionJournal : public ConnectionJournal {
  public:
    void Append(const JournalRecord& record) override {
        FailWhenAsked();
        records.push_back(record);
    }
    void KeepSince(std::int64_t oldest) override {
        FailWhenAsked();
        keptSince.push_back(oldest);
        // Only strictly older records go: with oldest 100, a record at 100 stays and one at 99 is
        // dropped. The cutoff is noted in keptSince before pruning.
        std::erase_if(records, [&](const JournalRecord& record) {
            return record.time.epochSeconds < oldest;
        });
    }
    JournalContents Read() override {
        FailWhenAsked();
        return {records, false, 0};
    }

    // The records as "word detail", without their times.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const JournalRecord& record : records) {
            // A record with empty detail gives just its word, with no trailing space.
            std::string event(JournalEventWord(record.event));
            if (!record.detail.empty())
                event += " " + record.detail;
            events.push_back(event);
        }
        return events;
    }

    std::vector<JournalRecord> records;
    std::vector<std::int64_t> keptSince;
    bool failing = false;

  private:
    void FailWhenAsked() const {
        if (failing)
            throw RunTimeError(ErrorNumber::PathFileAccessError, "the journal's disk is gone");
    }
};

}  // namespace vellicord::fakes

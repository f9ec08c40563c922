#pragma once

#include <optional>
#include <string>

#include "platform/ports/connection_journal.hpp"
#include "platform/posix_file_system.hpp"

namespace vellicord {

// The connection journal in a file (see history/journal_format.hpp). Each
// record is one write(2) on a descriptor opened with O_APPEND, synced to the
// disk before Append returns, so a kill or a power loss costs at most the
// record being written. The file has mode 0600; its folder is created 0700.
class PosixConnectionJournal : public ConnectionJournal {
  public:
    explicit PosixConnectionJournal(std::string path) : path_(std::move(path)) {}

    // Raises JournalVersionError, and writes nothing, when the file is a
    // journal of a newer format or no journal at all.
    void Append(const JournalRecord& record) override;
    // Rewrites the file without its leading records older than `oldest`,
    // atomically (a temporary file, synced, renamed over it), when it has any.
    void KeepSince(std::int64_t oldest) override;
    JournalContents Read() override;

    const std::string& Path() const { return path_; }

  private:
    // Opens for appending, creating the file and its folder.
    int OpenForAppend();
    // What must go before a record appended to a file of `size` bytes: the
    // header for a new file, a line end after a line a kill cut short.
    std::string PrefixFor(int fd, long long size);

    std::string path_;
    PosixFileSystem files_;
    // The time of the first record, once known; drives KeepSince.
    std::optional<std::int64_t> oldest_;
};

}  // namespace vellicord

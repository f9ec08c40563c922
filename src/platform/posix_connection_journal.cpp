#include "platform/posix_connection_journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "history/journal_format.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/unique_fd.hpp"

namespace vellicord {

namespace {

[[noreturn]] void RaiseErrno(const std::string& path, int error) {
    throw RunTimeError(
        error == ENOENT ? ErrorNumber::FileNotFound : ErrorNumber::PathFileAccessError,
        std::string(DescriptionOf(ErrorNumber::PathFileAccessError)) + ": " + path + ": " +
            std::system_category().message(error));
}

std::string ReadAt(int fd, long long offset, std::size_t length) {
    std::string text(length, '\0');
    const ssize_t count = ::pread(fd, text.data(), length, offset);
    text.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
    return text;
}

bool HoldsOnlyPartOfTheHeader(int fd, long long size) {
    if (size == 0 || size >= static_cast<long long>(JournalHeader().size()))
        return false;
    const std::string head = ReadAt(fd, 0, static_cast<std::size_t>(size));
    return JournalHeader().starts_with(head) && head.find('\n') == std::string::npos;
}

void CheckVersion(std::string_view text) {
    // Parsing only the header line checks the version.
    const std::size_t end = text.find('\n');
    ParseJournal(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
}

}  // namespace

int PosixConnectionJournal::OpenForAppend() {
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path_.c_str(), flags, 0600);
    if (fd < 0 && errno == ENOENT) {
        files_.Append(path_, "");  // creates the folders on the way, private to the user
        fd = ::open(path_.c_str(), flags, 0600);
    }
    if (fd < 0)
        RaiseErrno(path_, errno);
    return fd;
}

std::string PosixConnectionJournal::PrefixFor(int fd, long long size) {
    if (size == 0)
        return JournalHeader();
    // Every append checks the header: the file may have been replaced by a
    // newer program since the last one.
    CheckVersion(ReadAt(fd, 0, 64));
    if (ReadAt(fd, size - 1, 1) != "\n")
        return "\n";
    return "";
}

void PosixConnectionJournal::Append(const JournalRecord& record) {
    const UniqueFd fd(OpenForAppend());
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0)
        RaiseErrno(path_, errno);
    if (!S_ISREG(status.st_mode))
        throw RunTimeError(ErrorNumber::PathFileAccessError,
                           "Path/File access error: " + path_ + ": Not a regular file");
    // The header is read through its own descriptor, as the append one is write-only.
    const UniqueFd reader(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (reader.Valid() && HoldsOnlyPartOfTheHeader(reader.Get(), status.st_size)) {
        // A power loss cut the first write short: the journal starts again.
        files_.ReplaceAtomically(path_, JournalHeader() + FormatJournalRecord(record));
        oldest_ = record.time.epochSeconds;
        return;
    }
    const std::string line =
        (reader.Valid() ? PrefixFor(reader.Get(), status.st_size)
                        : (status.st_size == 0 ? JournalHeader() : std::string())) +
        FormatJournalRecord(record);
    ssize_t written;
    do
        written = ::write(fd.Get(), line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written < 0)
        RaiseErrno(path_, errno);
    if (static_cast<std::size_t>(written) != line.size())
        RaiseErrno(path_, ENOSPC);
    if (::fdatasync(fd.Get()) != 0 && errno != EINVAL)
        RaiseErrno(path_, errno);
    // The first record of a new file is its oldest; of an old file, it is
    // learnt when KeepSince first reads it.
    if (status.st_size == 0)
        oldest_ = record.time.epochSeconds;
}

void PosixConnectionJournal::KeepSince(std::int64_t oldest) {
    if (!oldest_) {
        const JournalContents contents = Read();
        if (contents.records.empty())
            return;
        oldest_ = contents.records.front().time.epochSeconds;
    }
    if (*oldest_ >= oldest)
        return;
    const JournalContents contents = Read();
    std::size_t first = 0;
    while (first < contents.records.size() && contents.records[first].time.epochSeconds < oldest)
        ++first;
    std::string text = JournalHeader();
    for (std::size_t i = first; i < contents.records.size(); ++i)
        text += FormatJournalRecord(contents.records[i]);
    files_.ReplaceAtomically(path_, text);
    oldest_ = first < contents.records.size()
                  ? std::optional(contents.records[first].time.epochSeconds)
                  : std::nullopt;
}

JournalContents PosixConnectionJournal::Read() {
    if (!files_.Stamp(path_))
        return {};
    return ParseJournal(files_.ReadAll(path_));
}

}  // namespace vellicord

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord {

// Identity of a file's content as the system reports it; a change of any
// field means the file may have changed since it was last read.
struct FileStamp {
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t size = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The files the core reads and writes. Failures raise RunTimeError with
// number 53 (File not found) or 75 (Path/File access error) and a
// description that names the file and the system's reason.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Nothing when no file is there; raises when the path exists but is not
    // a regular file or cannot be examined.
    virtual std::optional<FileStamp> Stamp(const std::string& path) = 0;
    virtual std::string ReadAll(const std::string& path) = 0;
    // Writes a temporary file beside `path`, flushes it to the disk and renames
    // it over `path`, so the old content stays whole until the new one is.
    // A new file gets mode 0600 and its folder is created when missing.
    virtual void ReplaceAtomically(const std::string& path, std::string_view content) = 0;
    // Opens for appending (creating the file and its folder), writes, closes.
    virtual void Append(const std::string& path, std::string_view content) = 0;
    // Names (not paths) of the regular files in `folder`; none when it is missing.
    virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
    virtual void Remove(const std::string& path) = 0;
};

}  // namespace vellicord

#pragma once

#include "platform/ports/file_system.hpp"

namespace vellicord {

// The files of this machine, through the POSIX calls. Every failure raises
// RunTimeError 53 (the file or a folder on its way is missing) or 75 (any
// other reason) described as "<error>: <path>: <system's reason>", e.g.
// "Path/File access error: /home/u/.config/Vellicord/Vellicord.ini: Permission denied".
class PosixFileSystem : public FileSystem {
  public:
    std::optional<FileStamp> Stamp(const std::string& path) override;
    std::string ReadAll(const std::string& path) override;
    // Folders created on the way get mode 0700; the file always ends up with
    // mode 0600, as it may hold passwords. A symbolic link at `path` is kept:
    // the file it points to is the one replaced.
    void ReplaceAtomically(const std::string& path, std::string_view content) override;
    // A new file gets mode 0600; folders created on the way get 0700. Only a
    // regular file takes the content: a FIFO, a device or a folder in its
    // place raises 75 without waiting and without writing to it.
    void Append(const std::string& path, std::string_view content) override;
    // Sorted by name.
    std::vector<std::string> ListFiles(const std::string& folder) override;
    void Remove(const std::string& path) override;
};

}  // namespace vellicord

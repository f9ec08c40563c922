/*
 * Keeps whole files as strings in a map keyed by path, plus one revision counter that every
 * successful write, append or removal raises. Stamp reports that shared revision with the content
 * size, so a change to any file alters the stamp of every file. ReadAll of a missing path throws
 * FileNotFound, while Stamp gives nothing. Paths marked by BreakWrites or BreakRemoval throw an
 * access error before any change or revision bump.
 */
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/ports/file_system.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord::fakes {

// Files kept in memory, keyed by path. A test can make a path fail for
// writing or removal to see how callers cope.
class MemoryFileSystem : public FileSystem {
  public:
    std::optional<FileStamp> Stamp(const std::string& path) override {
        const auto found = files_.find(path);
        if (found == files_.end())
            return std::nullopt;
        // The revision is shared, so writing file A also changes the stamp of file B; the last
        // field is always 0.
        return FileStamp{revision_, found->second.size(), 0};
    }
    std::string ReadAll(const std::string& path) override {
        const auto found = files_.find(path);
        if (found == files_.end())
            throw RunTimeError(ErrorNumber::FileNotFound, path);
        return found->second;
    }
    void ReplaceAtomically(const std::string& path, std::string_view content) override {
        FailIfBroken(path);
        files_[path] = std::string(content);
        ++revision_;
    }
    void Append(const std::string& path, std::string_view content) override {
        FailIfBroken(path);
        // Appending to a missing path creates it, since operator[] starts it as an empty string.
        files_[path] += content;
        ++revision_;
    }
    std::vector<std::string> ListFiles(const std::string& folder) override {
        std::vector<std::string> names;
        const std::string prefix = folder + "/";
        for (const auto& [path, content] : files_) {
            // Lists direct children only. For folder "logs", "logs/a.txt" gives "a.txt", while
            // "logs/old/b.txt" and "logsx/c" are skipped.
            if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
                names.push_back(path.substr(prefix.size()));
        }
        return names;
    }
    void Remove(const std::string& path) override {
        // An undeletable path fails here even if no such file exists, because this check comes
        // before the existence check.
        if (undeletable_.count(path))
            throw RunTimeError(ErrorNumber::PathFileAccessError, path);
        if (files_.erase(path) == 0)
            throw RunTimeError(ErrorNumber::FileNotFound, path);
        // Reached only after a real erase, so a failed removal leaves the revision unchanged.
        ++revision_;
    }

    // Test controls.
    std::map<std::string, std::string>& Files() { return files_; }
    void BreakWrites(const std::string& path) { unwritable_.insert(path); }
    void BreakRemoval(const std::string& path) { undeletable_.insert(path); }

  private:
    void FailIfBroken(const std::string& path) {
        if (unwritable_.count(path))
            throw RunTimeError(ErrorNumber::PathFileAccessError, path);
    }

    std::map<std::string, std::string> files_;
    std::set<std::string> unwritable_;
    std::set<std::string> undeletable_;
    std::int64_t revision_ = 0;
};

}  // namespace vellicord::fakes

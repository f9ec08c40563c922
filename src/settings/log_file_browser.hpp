#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ports/file_system.hpp"
#include "platform/ports/message_box.hpp"

namespace vellicord {

// The daily log files as the configuration dialog lists, shows and deletes
// them. Failures of the files are silent: a list that cannot be read is
// empty, a file that cannot be read shows nothing new, a file that cannot be
// deleted stays.
class LogFileBrowser {
  public:
    LogFileBrowser(FileSystem& files, MessageBox& messageBox, std::string folder);

    // The names of the daily logs, newest first.
    std::vector<std::string> List();
    // The whole content of one of them; nothing when it cannot be read.
    std::optional<std::string> Read(const std::string& name);
    // Deletes the entry at `selected` of `names` (as List gave them) after the
    // user confirms. With fewer than two files nothing happens; the newest is
    // refused, as it is the file being written today. Returns whether the
    // file was deleted, so the list needs to be filled again.
    bool DeleteSelected(const std::vector<std::string>& names, int selected);

  private:
    std::string PathOf(const std::string& name) const;

    FileSystem& files_;
    MessageBox& messageBox_;
    std::string folder_;
};

}  // namespace vellicord

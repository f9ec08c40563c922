#include "settings/log_file_browser.hpp"

#include "eventlog/daily_log_files.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {

LogFileBrowser::LogFileBrowser(FileSystem& files, MessageBox& messageBox, std::string folder)
    : files_(files), messageBox_(messageBox), folder_(std::move(folder)) {}

std::string LogFileBrowser::PathOf(const std::string& name) const {
    return folder_ + "/" + name;
}

std::vector<std::string> LogFileBrowser::List() {
    try {
        return DailyLogsNewestFirst(files_.ListFiles(folder_));
    } catch (const RunTimeError&) {
        return {};
    }
}

std::optional<std::string> LogFileBrowser::Read(const std::string& name) {
    try {
        return files_.ReadAll(PathOf(name));
    } catch (const RunTimeError&) {
        return std::nullopt;
    }
}

bool LogFileBrowser::DeleteSelected(const std::vector<std::string>& names, int selected) {
    if (names.size() < 2 || selected < 0 || selected >= static_cast<int>(names.size()))
        return false;
    if (selected == 0) {
        messageBox_.Show("Can not delete current log file!", MessageBoxButtons::Ok,
                         MessageBoxIcon::Critical);
        return false;
    }
    const std::string path = PathOf(names[selected]);
    if (messageBox_.Show("Are you sure you want to delete " + path, MessageBoxButtons::YesNo,
                         MessageBoxIcon::Question) != MessageBoxAnswer::Yes) {
        return false;
    }
    try {
        files_.Remove(path);
        return true;
    } catch (const RunTimeError&) {
        return false;
    }
}

}  // namespace vellicord

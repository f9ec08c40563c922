#include "eventlog/log_maintainer.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "VLK*.log", matched without regard to case.
bool IsDailyLogName(const std::string& name) {
    const std::string lowered = Lowered(name);
    return lowered.size() >= 7 && lowered.starts_with("vlk") && lowered.ends_with(".log");
}

// Newest first: the names carry yyyymmdd, so descending name order is the
// age order. Case is ignored, as it is when the names are listed for the user.
std::vector<std::string> DailyLogsNewestFirst(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return !IsDailyLogName(name); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lowered(a), lb = Lowered(b);
        return la != lb ? la > lb : a > b;
    });
    return names;
}

}  // namespace

LogMaintainer::LogMaintainer(Settings& settings, EventLog& log, FileSystem& files,
                             const Clock& clock, LocalTime& logDay)
    : settings_(settings), log_(log), files_(files), clock_(clock), LogDay(logDay) {}

void LogMaintainer::LogMaintenance() {
    if (MaintenanceBusy)
        return;
    MaintenanceBusy = true;
    Trap(log_, "Log Maintenance:", [&] {
        log_.Log("Log maintenance process started.");
        RemoveSurplus();
        LogDay = clock_.Now();
        MaintenanceBusy = false;
    });
}

void LogMaintainer::RemoveSurplus() {
    const std::vector<std::string> names = DailyLogsNewestFirst(files_.ListFiles(log_.Folder()));
    const long long keep = std::max<long long>(ReadInteger(settings_, "KeepLogs", 5), 0);
    for (long long position = static_cast<long long>(names.size()); position > keep; --position) {
        const std::string& name = names[position - 1];
        try {
            log_.Log("Removing log file " + name);
            files_.Remove(log_.Folder() + "/" + name);
        } catch (const RunTimeError&) {
            // A file in use or already gone stays for the next day's run.
        }
    }
}

}  // namespace vellicord

/*
 * Deletes the oldest daily log files beyond the KeepLogs count, logging each removal, then stores
 * the current time in the caller's LogDay. MaintenanceBusy stops re-entry, and a trapped error
 * leaves it set, so this instance never runs maintenance again.
 */
#include "eventlog/log_maintainer.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "eventlog/daily_log_files.hpp"
#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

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
    // A negative KeepLogs counts as zero, so every listed file is removed.
    const long long keep = std::max<long long>(ReadInteger(settings_, "KeepLogs", 5), 0);
    // The names are newest first, so the loop walks back from the oldest. With 7 files and keep 5,
    // positions 7 and 6 are removed.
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

#include "eventlog/event_log.hpp"

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

EventLog::EventLog(Settings& settings, FileSystem& files, const Clock& clock, std::string logFolder)
    : settings_(settings), files_(files), clock_(clock), folder_(std::move(logFolder)) {}

std::string EventLog::DayFilePath(LocalTime time) const {
    return folder_ + "/VLK" + FormatDayStamp(time) + ".log";
}

void EventLog::AppendToDayFile(LocalTime now, const std::string& line) {
    files_.Append(DayFilePath(now), line + "\r\n");
}

void EventLog::Log(std::string_view message) {
    if (LogBusy)
        return;
    LogBusy = true;
    const bool trapped = !Trap(*this, "Log:", [&] {
        // One reading for the stamp and the file: a line stamped with a day's
        // last second belongs in that day's file.
        const LocalTime now = clock_.Now();
        const std::string line = FormatLogStamp(now) + std::string(message);
        if (ToBoolean(settings_.GetSetting(section::Settings, "LogToDisk", 1)))
            AppendToDayFile(now, line);
        window_.Add(line);
        if (echo_)
            echo_(line);
    });
    // After a trapped error the program is unloading: LogBusy stays set so
    // nothing more is logged, as the unload path's own lines are dropped.
    if (!trapped)
        LogBusy = false;
}

void EventLog::FatalError(std::string_view message) {
    const LocalTime now = clock_.Now();
    const std::string line = FormatLogStamp(now) + std::string(message);
    try {
        AppendToDayFile(now, line);
    } catch (...) {
        // The line is lost; the program ends regardless.
    }
    if (echo_)
        echo_(line);
    if (unload_)
        unload_();
}

}  // namespace vellicord

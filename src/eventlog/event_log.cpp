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

void EventLog::AppendToDayFile(const std::string& line) {
    files_.Append(DayFilePath(clock_.Now()), line + "\r\n");
}

void EventLog::Log(std::string_view message) {
    if (LogBusy)
        return;
    LogBusy = true;
    const bool trapped = !Trap(*this, "Log:", [&] {
        const std::string line = FormatLogStamp(clock_.Now()) + std::string(message);
        if (ToBoolean(settings_.GetSetting(section::Settings, "LogToDisk", 1)))
            AppendToDayFile(line);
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
    const std::string line = FormatLogStamp(clock_.Now()) + std::string(message);
    try {
        AppendToDayFile(line);
    } catch (...) {
        // The line is lost; the program ends regardless.
    }
    if (echo_)
        echo_(line);
    if (unload_)
        unload_();
}

}  // namespace vellicord

#pragma once

#include "eventlog/event_log.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/file_system.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// Keeps only the newest KeepLogs daily files ("VLK*.log") in the log folder.
// Runs once after each midnight the program lives through; sets `LogDay`.
class LogMaintainer {
  public:
    LogMaintainer(Settings& settings, EventLog& log, FileSystem& files, const Clock& clock,
                  LocalTime& logDay);

    void LogMaintenance();

  private:
    void RemoveSurplus();

    Settings& settings_;
    EventLog& log_;
    FileSystem& files_;
    const Clock& clock_;
    LocalTime& LogDay;
    bool MaintenanceBusy = false;
};

}  // namespace vellicord

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "eventlog/log_window.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/file_system.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// `Log` and `FatalError`: every event goes to the log window and, while
// LogToDisk is on, to the day's file "VLK" + yyyymmdd + ".log" in the log
// folder, opened, appended and closed per line with CR LF.
class EventLog {
  public:
    EventLog(Settings& settings, FileSystem& files, const Clock& clock, std::string logFolder);

    void Log(std::string_view message);
    // Writes the line to the day's file whatever LogToDisk says, then asks the
    // owner to unload. Never reports its own failure.
    void FatalError(std::string_view message);

    // What FatalError calls last: the main window's unload path.
    void SetUnloadRequest(std::function<void()> unload) { unload_ = std::move(unload); }

    // Also hands every line the log writes, with its time stamp, to `echo`:
    // logged ones whether or not they go to disk, and fatal errors.
    void SetEcho(std::function<void(const std::string& line)> echo) { echo_ = std::move(echo); }

    LogWindow& Window() { return window_; }
    const std::string& Folder() const { return folder_; }
    std::string DayFilePath(LocalTime time) const;

  private:
    void AppendToDayFile(LocalTime now, const std::string& line);

    Settings& settings_;
    FileSystem& files_;
    const Clock& clock_;
    std::string folder_;
    LogWindow window_;
    std::function<void()> unload_;
    std::function<void(const std::string& line)> echo_;
    bool LogBusy = false;
};

}  // namespace vellicord

#pragma once

#include <string>

#include "eventlog/event_log.hpp"
#include "monitor/monitor_state.hpp"
#include "platform/ports/file_system.hpp"
#include "platform/ports/pause.hpp"
#include "platform/ports/shell.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// The follow-up actions of an established connection: open the user's list of
// programs once per run, and restart the peer-to-peer client once when its
// download folder holds unfinished files.
class ProgramLauncher {
  public:
    ProgramLauncher(Settings& settings, EventLog& log, Shell& shell, FileSystem& files,
                    Pause& pause, MonitorState& state);

    void LaunchPrograms();
    void LaunchP2P();

  private:
    bool AnyNormalFileMatches(const std::string& pattern);

    Settings& settings_;
    EventLog& log_;
    Shell& shell_;
    FileSystem& files_;
    Pause& pause_;
    MonitorState& state_;
};

}  // namespace vellicord

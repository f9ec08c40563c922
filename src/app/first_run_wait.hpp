#pragma once

#include <functional>
#include <string>

#include "eventlog/event_log.hpp"
#include "platform/qt_monitor_timer.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// Where the desktop program opens its configuration dialog on the first run,
// the program without a desktop says once how to configure it and then reads
// FirstRun again on every tick, until it is no longer 1 (or cannot be read as
// a switch, which start-up then reports); `configured` runs then, once.
class FirstRunWait {
  public:
    FirstRunWait(Settings& settings, EventLog& log, std::string settingsFile,
                 std::function<void()> configured);

    // Starts waiting, unless it waits already.
    void Begin();
    bool Waiting() const { return timer_.Enabled(); }

  private:
    void Tick();

    Settings& settings_;
    EventLog& log_;
    std::string settingsFile_;
    std::function<void()> configured_;
    QtMonitorTimer timer_;
    bool told_ = false;
};

}  // namespace vellicord

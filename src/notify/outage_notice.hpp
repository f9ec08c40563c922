#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "monitor/monitor_state.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/desktop_notifier.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// The desktop notification of an outage, while `LossNotification` is on
// (the default): one per outage of a line seen up since the program
// started, changed in place when the next automatic attempt moves, and
// replaced by "Connection restored" with the outage's length when the line
// is back.
class OutageNotice {
  public:
    OutageNotice(Settings& settings, const Clock& clock, const MonitorState& state,
                 DesktopNotifier& notifier)
        : settings_(settings), clock_(clock), state_(state), notifier_(notifier) {}

    // A tick of the monitor that finds the line lost.
    void LineLost();
    // The line is up: a Connect event, or a tick that finds it connected.
    void LineUp();
    // Whether a loss now shows as this notification: the setting is on and
    // the line has been up.
    bool ShowsLosses();

    // "45 s", "3 min 20 s", "2 h 5 min".
    static std::string FormatLength(std::chrono::seconds length);

  private:
    // When the next automatic attempt is due, if one is, later than now.
    std::string LossBody();

    Settings& settings_;
    const Clock& clock_;
    const MonitorState& state_;
    DesktopNotifier& notifier_;
    bool lineSeenUp_ = false;
    // When a tick first found the line lost, since it was last up.
    std::optional<LocalTime> lostSince_;
    // Whether the current outage's notification shows, and its body.
    bool noticeShown_ = false;
    std::string shownBody_;
};

}  // namespace vellicord

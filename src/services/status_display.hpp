#pragma once

#include "eventlog/event_log.hpp"
#include "monitor/monitor_state.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/status_view.hpp"
#include "settings/settings.hpp"
#include "tray/tray_area.hpp"

namespace vellicord {

// Brings the tray icon and tooltip, the window icon and the five status
// panels in line with the connection, and keeps the megabyte totals of the
// program run. Every call rewrites all of them.
class StatusDisplay {
  public:
    StatusDisplay(Settings& settings, EventLog& log, Dialer& dialer, MonitorState& state,
                  TrayArea& tray, StatusView& view);

    void DisplayStatus();
    // Megabytes received (sent) since the previous call; 0 when the counter
    // did not grow, as when a new connection started it again from 0.
    double GetBytesIn();
    double GetBytesOut();

  private:
    void ShowConnected();
    void ShowDisconnected();
    void ShowIcon(IconPicture picture);

    Settings& settings_;
    EventLog& log_;
    Dialer& dialer_;
    MonitorState& state_;
    TrayArea& tray_;
    StatusView& view_;
    // Megabytes moved during this program run, over all its connections.
    double TotalMbIn = 0;
    double TotalMbOut = 0;
};

}  // namespace vellicord

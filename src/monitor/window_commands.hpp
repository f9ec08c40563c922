#pragma once

#include <functional>

#include "monitor/monitor_ports.hpp"

namespace vellicord {

// The main window's menu commands, its resize handler and the tray icon's
// double-click. A minimised main window is always hidden; only the tray
// icon brings it back.
class WindowCommands {
  public:
    WindowCommands(MonitorPorts& ports, std::function<void()> unload)
        : ports_(ports), unload_(std::move(unload)) {}

    void Paused_Click();
    void Hide_Click();
    void Shutdown_Click();
    void Form_Resize();
    void TrayArea1_DblClick();

  private:
    MonitorPorts& ports_;
    std::function<void()> unload_;
};

}  // namespace vellicord

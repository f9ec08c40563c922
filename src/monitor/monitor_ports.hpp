/*
 * Bundles the settings, the event log, the clock, the dialer, the timer, the view and the other
 * platform services that the monitor's logic uses to reach the world. Every member is a reference,
 * so the struct owns none of them, and each object it refers to must outlive it.
 */
#pragma once

#include "eventlog/event_log.hpp"
#include "platform/ports/application.hpp"
#include "platform/ports/autostart.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/main_window_view.hpp"
#include "platform/ports/message_box.hpp"
#include "platform/ports/monitor_timer.hpp"
#include "platform/ports/single_instance.hpp"
#include "platform/ports/speaker.hpp"
#include "platform/ports/system_restart.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// Everything the main window's logic reaches the world through.
struct MonitorPorts {
    Settings& settings;
    EventLog& log;
    const Clock& clock;
    Dialer& dialer;
    MonitorTimer& timer;
    MainWindowView& view;
    Application& application;
    Autostart& autostart;
    SingleInstance& singleInstance;
    SystemRestart& systemRestart;
    Speaker& speaker;
    MessageBox& messageBox;
};

}  // namespace vellicord

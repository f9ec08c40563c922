/*
 * Waits on a timer for the FirstRun switch to change. Begin logs the setup instructions once and
 * enables the timer; each tick reads the switch again and, once it is no longer set, stops the
 * timer and runs the callback.
 */
#include "app/first_run_wait.hpp"

#include "platform/ports/run_time_error.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

FirstRunWait::FirstRunWait(Settings& settings, EventLog& log, std::string settingsFile,
                           std::function<void()> configured)
    : settings_(settings),
      log_(log),
      settingsFile_(std::move(settingsFile)),
      configured_(std::move(configured)) {
    timer_.SetTick([this] { Tick(); });
}

void FirstRunWait::Begin() {
    if (!told_) {
        log_.Log("Not configured yet: waiting until FirstRun is 0 in " + settingsFile_ +
                 "; set PhoneEntry and Autodial, then FirstRun, e.g. vellicord --set "
                 "Settings/PhoneEntry=NAME --set Settings/Autodial=1 --set Settings/FirstRun=0");
        told_ = true;
    }
    timer_.SetEnabled(true);
}

void FirstRunWait::Tick() {
    try {
        if (ReadSwitch(settings_, "FirstRun", 1))
            return;
    } catch (const RunTimeError&) {
        // Start-up reads it again and reports what is wrong with it.
    }
    // The timer is stopped before the callback runs, so Waiting() is false inside it and a Begin
    // called from there starts a new wait.
    timer_.SetEnabled(false);
    configured_();
}

}  // namespace vellicord

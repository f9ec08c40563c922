/*
 * Keeps the log-in entry in step with StartWithWindows, which counts as on when unset. An entry
 * already holding the program's path is not rewritten.
 */
#include "monitor/start_with_windows.hpp"

#include "settings/setting_number.hpp"

namespace vellicord {

void RegisterStartWithWindows(Settings& settings, Autostart& autostart) {
    if (!ReadSwitch(settings, "StartWithWindows", 1)) {
        autostart.RemoveEntry();
        return;
    }
    const std::string wanted = autostart.ProgramPath();
    if (autostart.CurrentEntry() != wanted)
        autostart.SaveEntry(wanted);
}

}  // namespace vellicord

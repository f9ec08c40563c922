#pragma once

#include "platform/ports/autostart.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// Registers the program to start at log-in while StartWithWindows is 1,
// rewriting the entry only when it differs from the program's path, and
// removes the entry otherwise.
void RegisterStartWithWindows(Settings& settings, Autostart& autostart);

}  // namespace vellicord

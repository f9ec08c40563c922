#pragma once

#include <functional>
#include <optional>

#include "platform/dialer_choice.hpp"

namespace vellicord {

// How a program runs the monitor, with the dialer asked for on the command
// line; each returns the process's exit code.
struct ProgramModes {
    std::function<int(std::optional<DialerKind>)> headless;
    std::function<int(std::optional<DialerKind>)> desktop;
};

// The command line of both programs: --help, --version, the settings
// commands and --phonebook are answered here without a display and without
// the single-instance lock; the rest goes to `modes`. A command line that
// makes no sense gets a one-line error and exit code 2.
int ProgramMain(int argc, char** argv, const ProgramModes& modes);

}  // namespace vellicord

#pragma once

#include <iosfwd>

#include "app/command_line.hpp"

namespace vellicord {

// vellicord --history: prints the journal's per-day table and summary, or
// its CSV, on `out`; a journal that cannot be read is reported on `error`
// and ends with kCommandFailed.
int RunHistoryCommand(const ProgramOptions& options, std::ostream& out, std::ostream& error);

}  // namespace vellicord

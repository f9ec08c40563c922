#pragma once

#include <optional>
#include <string>

namespace vellicord {

// Narrows what this process may do before it reads anything from outside:
// no descriptor but standard input, output and error stays open; no program
// it could start gains privileges; address space, CPU time and open files are
// bounded and no core file is written. Nothing when all of that is in force,
// else what could not be set.
std::optional<std::string> EnterHelperSandbox();

}  // namespace vellicord

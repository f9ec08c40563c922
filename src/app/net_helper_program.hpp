#pragma once

#include <string>

namespace vellicord {

// Where the network helper program lies: beside the running program, as in
// the build tree and beside the installed headless program, or in the
// program folder the installed desktop program has in the library folder.
// The first of the two that exists; the first when neither does, so a
// failed start names where it was looked for.
std::string NetHelperProgramPath();

}  // namespace vellicord

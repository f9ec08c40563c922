#pragma once

#include <optional>
#include <string>

namespace vellicord {

// Reads one password from the descriptor `input`. From a terminal: after
// `prompt` on standard error, without echo, up to the Enter key; the echo comes
// back even when a signal ends the program meanwhile. From anything else: the
// first line. A line's CR LF or LF end is not part of it. Nothing when the
// input ends before a single byte.
std::optional<std::string> ReadPassword(int input, const std::string& prompt);

}  // namespace vellicord

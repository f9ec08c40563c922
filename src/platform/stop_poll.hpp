#pragma once

#include <chrono>

#include "platform/stop_request.hpp"

namespace vellicord {

// Blocks the calling thread, no events running, until `deadline` or until
// the program stops, whichever comes first; true when the stop came.
bool StopBefore(const StopRequest& stop, std::chrono::steady_clock::time_point deadline);

// The same, until the descriptor `ready` can be read as well.
bool StopBefore(const StopRequest& stop, int ready, std::chrono::steady_clock::time_point deadline);

}  // namespace vellicord

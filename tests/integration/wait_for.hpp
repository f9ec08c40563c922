#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vellicord::testing {

// Whether `condition` comes to hold within `limit`, asked every `step`.
// For conditions that do not need the event loop (see PumpUntil for those).
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                    std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace vellicord::testing

#include "platform/stop_poll.hpp"

#include <poll.h>

namespace vellicord {

bool StopBefore(const StopRequest& stop, std::chrono::steady_clock::time_point deadline) {
    return StopBefore(stop, -1, deadline);
}

// poll ignores a negative descriptor. A signal that interrupts it only
// shortens one round.
bool StopBefore(const StopRequest& stop, int ready,
                std::chrono::steady_clock::time_point deadline) {
    pollfd watched[] = {{stop.Descriptor(), POLLIN, 0}, {ready, POLLIN, 0}};
    for (auto now = std::chrono::steady_clock::now(); now < deadline && !stop.Raised();
         now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (poll(watched, 2, static_cast<int>(left.count())) > 0 && watched[1].revents != 0)
            break;
    }
    return stop.Raised();
}

}  // namespace vellicord

/*
 * Sleeps for the given duration by waiting on the stop request up to a deadline, and throws
 * WaitAbandoned if a stop arrives first.
 */
#include "platform/thread_pause.hpp"

#include "platform/ports/wait_abandoned.hpp"
#include "platform/stop_poll.hpp"

namespace vellicord {

void ThreadPause::Sleep(std::chrono::milliseconds duration) {
    const WaitScope scope(stop_);
    if (StopBefore(stop_, std::chrono::steady_clock::now() + duration))
        throw WaitAbandoned{};
}

}  // namespace vellicord

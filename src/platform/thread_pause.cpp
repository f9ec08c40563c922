#include "platform/thread_pause.hpp"

#include <thread>

namespace vellicord {

void ThreadPause::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace vellicord

#pragma once

#include <chrono>

namespace vellicord {

// A fixed pause that blocks the calling thread; no events run meanwhile.
class Pause {
  public:
    virtual ~Pause() = default;

    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace vellicord

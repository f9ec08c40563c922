#pragma once

#include <chrono>
#include <vector>

#include "fakes/fake_clock.hpp"
#include "platform/ports/pause.hpp"

namespace vellicord::fakes {

// Records each pause instead of sleeping; given a fake clock, moves it on by
// the pause so times logged afterwards show it.
class FakePause : public Pause {
  public:
    explicit FakePause(FakeClock* clock = nullptr) : clock_(clock) {}

    void Sleep(std::chrono::milliseconds duration) override {
        pauses.push_back(duration);
        if (clock_)
            clock_->AdvanceSeconds(
                std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    }

    std::vector<std::chrono::milliseconds> pauses;

  private:
    FakeClock* clock_;
};

}  // namespace vellicord::fakes

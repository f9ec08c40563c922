#pragma once

#include "eventlog/date_time.hpp"
#include "platform/ports/clock.hpp"

namespace vellicord::fakes {

// A clock that stands still until the test moves it.
class FakeClock : public Clock {
  public:
    explicit FakeClock(LocalTime now = MakeLocalTime(2026, 12, 5, 20, 41, 18)) : now_(now) {}

    LocalTime Now() const override { return now_; }
    void Set(LocalTime now) { now_ = now; }
    void AdvanceSeconds(long long seconds) { now_ += std::chrono::seconds(seconds); }
    void AdvanceMinutes(long long minutes) { now_ += std::chrono::minutes(minutes); }

  private:
    LocalTime now_;
};

}  // namespace vellicord::fakes

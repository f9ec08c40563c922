#pragma once

#include "fakes/fake_clock.hpp"
#include "platform/ports/instant_clock.hpp"

namespace vellicord::fakes {

// The moments of a FakeClock, its local time taken as UTC.
class FakeInstantClock : public InstantClock {
  public:
    explicit FakeInstantClock(const FakeClock& clock) : clock_(clock) {}
    Instant Now() const override { return {clock_.Now().time_since_epoch().count(), 0}; }

  private:
    const FakeClock& clock_;
};

}  // namespace vellicord::fakes

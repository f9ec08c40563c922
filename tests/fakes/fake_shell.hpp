/*
 * Records each item passed to Open instead of opening it and, when built with a clock, also
 * records the clock's time at that moment.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ports/clock.hpp"
#include "platform/ports/shell.hpp"

namespace vellicord::fakes {

// Records what was opened and, given a clock, when.
class FakeShell : public Shell {
  public:
    explicit FakeShell(const Clock* clock = nullptr) : clock_(clock) {}

    void Open(const std::string& item) override {
        opened.push_back(item);
        // Without a clock openedAt stays empty, so it pairs up with opened only when a clock was
        // given.
        if (clock_)
            openedAt.push_back(clock_->Now());
    }

    std::vector<std::string> opened;
    std::vector<LocalTime> openedAt;

  private:
    const Clock* clock_;
};

}  // namespace vellicord::fakes

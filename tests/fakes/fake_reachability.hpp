#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ports/reachability.hpp"

namespace vellicord::fakes {

// Answers for the names the test marks reachable, and records every question.
class FakeReachability : public Reachability {
  public:
    bool IsReachable(const std::string& destination) override {
        asked.push_back(destination);
        if (duringProbe)
            duringProbe();
        return reachable.count(destination) != 0;
    }

    std::set<std::string> reachable;
    std::vector<std::string> asked;
    // Runs inside each probe, for a test that calls back in meanwhile.
    std::function<void()> duringProbe;
};

}  // namespace vellicord::fakes

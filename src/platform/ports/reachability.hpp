#pragma once

#include <string>

namespace vellicord {

// Whether a host can be reached: its name resolves and the host answers.
// Blocks the calling thread for a few seconds at most.
class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool IsReachable(const std::string& destination) = 0;
};

}  // namespace vellicord

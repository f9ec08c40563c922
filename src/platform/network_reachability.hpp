#pragma once

#include <chrono>

#include "platform/ports/reachability.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// Resolves the name, then asks the host to answer: an ICMP echo where this
// process may send one, else a TCP connection to port 443 or 80. Blocks for
// at most the two limits together; a stop ends the wait at once
// (WaitAbandoned).
class NetworkReachability : public Reachability {
  public:
    explicit NetworkReachability(StopRequest& stop,
                                 std::chrono::milliseconds lookupLimit = std::chrono::seconds(2),
                                 std::chrono::milliseconds probeLimit = std::chrono::seconds(2))
        : stop_(stop), lookupLimit_(lookupLimit), probeLimit_(probeLimit) {}

    bool IsReachable(const std::string& destination) override;

  private:
    StopRequest& stop_;
    std::chrono::milliseconds lookupLimit_;
    std::chrono::milliseconds probeLimit_;
};

}  // namespace vellicord

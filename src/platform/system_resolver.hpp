#pragma once

#include <chrono>

#include "platform/ports/resolver.hpp"

namespace vellicord {

// Looks names up through the system's resolver, each time afresh. Blocks the
// caller for at most the limit.
class SystemResolver : public Resolver {
  public:
    explicit SystemResolver(std::chrono::milliseconds limit = std::chrono::seconds(5))
        : limit_(limit) {}

    std::string LookupAddress(const std::string& host) override;

  private:
    std::chrono::milliseconds limit_;
};

}  // namespace vellicord

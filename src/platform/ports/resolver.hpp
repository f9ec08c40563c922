#pragma once

#include <string>

namespace vellicord {

// Looks a host name up afresh, as the name servers answer it now.
class Resolver {
  public:
    virtual ~Resolver() = default;
    // The dotted IPv4 address `host` resolves to, or "" when it does not
    // resolve or no answer comes in time. Never raises for a name that fails.
    virtual std::string LookupAddress(const std::string& host) = 0;
};

}  // namespace vellicord

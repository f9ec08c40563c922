#pragma once

#include <string>

namespace vellicord {

// Pops up a short text for a user or computer of the local network (or of
// this one). Delivery is best effort: failures are not reported.
class NetMessenger {
  public:
    virtual ~NetMessenger() = default;

    virtual void Send(const std::string& destination, const std::string& text) = 0;
    // Whether a message to `destination` shows on this very desktop, as a
    // desktop notification.
    virtual bool ShowsHere(const std::string& destination) = 0;
};

}  // namespace vellicord

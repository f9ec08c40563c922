#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/network_manager_state.hpp"

namespace vellicord::nm {

// What the dialer tells its owner, in the order it must tell it.
struct LinkEvent {
    enum class Kind { Status, Connect, Disconnect, Error, ConnectFailed };
    Kind kind;
    std::int16_t code = 0;
    std::string description;
    // For Status: the dialer's state the change led to.
    int state = 0;
    bool operator==(const LinkEvent&) const = default;
};

// Error code for an activation that NetworkManager had not finished when the
// dialer stopped waiting. NetworkManager's own reasons are all below it.
inline constexpr std::int16_t kActivationTimedOut = 1000;

// Follows one active connection of the dialled profile and turns what
// NetworkManager reports about it and its device into the dialer's state and
// events. It guarantees one outcome (Connect, Error or ConnectFailed) for each
// accepted dial and for each activation it follows from before it came up,
// and one Disconnect for each time the link was up and went. Status comes
// only when the dialer's state changes, and an activation never goes back
// from authenticated (14) to authenticating (5).
class LinkTracker {
  public:
    int State() const { return state_; }
    bool OutcomePending() const { return outcomePending_; }

    // Starts following an active connection that this dialer did not start: one
    // found at start-up, or one that appeared later. One still coming up ends
    // in an outcome like a dial; one already up gives Connect.
    std::vector<LinkEvent> Follow(std::uint32_t activeState, std::uint32_t deviceState);
    // The states read back from NetworkManager after a call it refused, for
    // the same connection: no outcome is told twice.
    std::vector<LinkEvent> Reread(std::uint32_t activeState, std::uint32_t deviceState);
    // NetworkManager accepted a dial; the activation has just begun.
    std::vector<LinkEvent> Dialed();
    std::vector<LinkEvent> ActiveChanged(std::uint32_t activeState, std::uint32_t reason);
    std::vector<LinkEvent> DeviceChanged(std::uint32_t newState, std::uint32_t oldState,
                                         std::uint32_t reason);
    // The dialer asked NetworkManager to take the link down.
    std::vector<LinkEvent> HangingUp();
    // The active connection is gone without a word: removed, or NetworkManager left.
    std::vector<LinkEvent> Vanished();
    // The dialer stops waiting for an activation that does not finish.
    std::vector<LinkEvent> GaveUp(int seconds);

  private:
    std::vector<LinkEvent> Settle(int oldState);
    std::vector<LinkEvent> Ended();
    void Start(std::uint32_t activeState, std::uint32_t deviceState);

    std::uint32_t active_ = active_state::Deactivated;
    std::uint32_t device_ = device_state::Unknown;
    std::uint32_t deviceReason_ = device_reason::None;
    std::uint32_t activeReason_ = active_reason::Unknown;
    int state_ = -1;
    bool up_ = false;
    bool outcomePending_ = false;
    // The activation was authenticated once; it stays so until it ends.
    bool authenticated_ = false;
    // The dialer stopped waiting for this activation and told its outcome.
    bool givenUp_ = false;
};

}  // namespace vellicord::nm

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
    bool operator==(const LinkEvent&) const = default;
};

// Error code for an activation that NetworkManager had not finished when the
// dialer stopped waiting. NetworkManager's own reasons are all below it.
inline constexpr std::int16_t kActivationTimedOut = 1000;

// Follows one active connection of the dialled profile and turns what
// NetworkManager reports about it and its device into the dialer's state and
// events. It guarantees one outcome (Connect, Error or ConnectFailed) for each
// accepted dial, and one Disconnect for each time the link was up and went.
class LinkTracker {
  public:
    int State() const { return state_; }
    bool OutcomePending() const { return outcomePending_; }

    // Starts following an active connection that this dialer did not start: one
    // found at start-up, or one that appeared later. Connect only when it comes
    // up while followed, or is already up when it appears.
    std::vector<LinkEvent> Follow(std::uint32_t activeState, std::uint32_t deviceState);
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

    std::uint32_t active_ = active_state::Deactivated;
    std::uint32_t device_ = device_state::Unknown;
    std::uint32_t deviceReason_ = device_reason::None;
    std::uint32_t activeReason_ = active_reason::Unknown;
    int state_ = -1;
    bool up_ = false;
    bool outcomePending_ = false;
};

}  // namespace vellicord::nm

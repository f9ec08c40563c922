#include "platform/network_manager_link.hpp"

#include "platform/ports/dialer.hpp"

namespace vellicord::nm {

namespace {

LinkEvent Event(LinkEvent::Kind kind) {
    return LinkEvent{kind, 0, ""};
}

bool Finished(std::uint32_t activeState) {
    return activeState == active_state::Deactivated || activeState == active_state::Unknown;
}

}  // namespace

void LinkTracker::Start(std::uint32_t activeState, std::uint32_t deviceState) {
    active_ = activeState;
    device_ = deviceState;
    deviceReason_ = device_reason::None;
    activeReason_ = active_reason::Unknown;
    up_ = false;
    authenticated_ = false;
    givenUp_ = false;
}

std::vector<LinkEvent> LinkTracker::Follow(std::uint32_t activeState, std::uint32_t deviceState) {
    const int oldState = state_;
    Start(activeState, deviceState);
    // Whoever started it, the monitor may be waiting for how it ends.
    outcomePending_ = activeState == active_state::Activating;
    return Settle(oldState);
}

std::vector<LinkEvent> LinkTracker::Reread(std::uint32_t activeState, std::uint32_t deviceState) {
    const int oldState = state_;
    active_ = activeState;
    device_ = deviceState;
    return Settle(oldState);
}

std::vector<LinkEvent> LinkTracker::Dialed() {
    const int oldState = state_;
    Start(active_state::Activating, device_state::Unknown);
    outcomePending_ = true;
    return Settle(oldState);
}

std::vector<LinkEvent> LinkTracker::ActiveChanged(std::uint32_t activeState, std::uint32_t reason) {
    const int oldState = state_;
    active_ = activeState;
    activeReason_ = reason;
    return Settle(oldState);
}

std::vector<LinkEvent> LinkTracker::DeviceChanged(std::uint32_t newState, std::uint32_t oldState,
                                                  std::uint32_t reason) {
    const int oldDialerState = state_;
    device_ = newState;
    // A device that starts preparing starts a new activation; why an earlier
    // one ended no longer counts.
    if (newState == device_state::Prepare)
        deviceReason_ = device_reason::None;
    if ((newState == device_state::Failed || newState == device_state::Deactivating) &&
        newState != oldState && reason != device_reason::None)
        deviceReason_ = reason;
    return Settle(oldDialerState);
}

std::vector<LinkEvent> LinkTracker::HangingUp() {
    if (Finished(active_))
        return {};
    return ActiveChanged(active_state::Deactivating, active_reason::UserDisconnected);
}

std::vector<LinkEvent> LinkTracker::Vanished() {
    const int oldState = state_;
    active_ = active_state::Deactivated;
    activeReason_ = active_reason::Unknown;
    deviceReason_ = device_reason::None;
    return Settle(oldState);
}

std::vector<LinkEvent> LinkTracker::GaveUp(int seconds) {
    if (!outcomePending_)
        return {};
    outcomePending_ = false;
    givenUp_ = true;
    return {
        LinkEvent{LinkEvent::Kind::Error, kActivationTimedOut,
                  "The connection did not come up within " + std::to_string(seconds) + " seconds"}};
}

std::vector<LinkEvent> LinkTracker::Settle(int oldState) {
    std::vector<LinkEvent> events;
    state_ = DialerStateFor(active_, device_);
    // A device that fails on the way reads as preparing again; the
    // activation is not starting over.
    if (state_ == connection_state::Authenticated)
        authenticated_ = true;
    else if (state_ == connection_state::Authenticating && authenticated_)
        state_ = connection_state::Authenticated;
    else if (state_ != connection_state::Authenticating)
        authenticated_ = false;
    if (state_ != oldState)
        events.push_back(LinkEvent{LinkEvent::Kind::Status, 0, "", state_});
    if (active_ == active_state::Activated && !up_) {
        up_ = true;
        outcomePending_ = false;
        // Its outcome was told when the dialer stopped waiting: the link is
        // up all the same, and its loss is told as usual.
        if (!givenUp_)
            events.push_back(Event(LinkEvent::Kind::Connect));
    } else if (active_ == active_state::Deactivating || Finished(active_)) {
        for (auto& event : Ended())
            events.push_back(std::move(event));
    }
    return events;
}

// The link goes or is gone: a link that was up is lost; an activation that was
// still waiting for its outcome gets it once the connection is fully gone.
std::vector<LinkEvent> LinkTracker::Ended() {
    if (up_) {
        up_ = false;
        return {Event(LinkEvent::Kind::Disconnect)};
    }
    if (!outcomePending_ || !Finished(active_))
        return {};
    outcomePending_ = false;
    if (deviceReason_ != device_reason::None)
        return {LinkEvent{LinkEvent::Kind::Error, static_cast<std::int16_t>(deviceReason_),
                          DeviceReasonText(deviceReason_)}};
    if (activeReason_ != active_reason::Unknown && activeReason_ != active_reason::None)
        return {LinkEvent{LinkEvent::Kind::Error, static_cast<std::int16_t>(activeReason_),
                          ActiveReasonText(activeReason_)}};
    return {Event(LinkEvent::Kind::ConnectFailed)};
}

}  // namespace vellicord::nm

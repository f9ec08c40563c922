/*
 * Simulates a dial-up line as a state machine driven by the scheduler. Dial moves to
 * Authenticating and schedules Authenticated. Authenticated either falls back to NoConnection or
 * moves on and schedules Answer, which makes the line Connected. Every step goes through Schedule,
 * which tags it with the current generation. HangUp and GoDown advance the generation, so the
 * pending steps of an abandoned cycle do nothing. The traffic counters are derived from time spent
 * connected rather than counted.
 */
#include "platform/simulated_dialer.hpp"

#include <algorithm>

namespace vellicord {

SimulatedDialer::SimulatedDialer(std::unique_ptr<SimulatedDialerScheduler> scheduler)
    : scheduler_(std::move(scheduler)) {}

// An index out of range gives an empty name rather than an error.
std::string SimulatedDialer::Entry(int index) const {
    if (index < 0 || index >= EntryCount())
        return {};
    return phoneBook_[static_cast<std::size_t>(index)];
}

int SimulatedDialer::Dial() {
    // The checks run in order: the line is not idle, then the entry is unknown, then the dial is
    // refused. Each returns its code without any event, and only success changes the state.
    if (state_ != connection_state::NoConnection)
        return kAlreadyActive;
    if (std::find(phoneBook_.begin(), phoneBook_.end(), entryName_) == phoneBook_.end())
        return kNoSuchEntry;
    if (outcome_ == SimulatedOutcome::Refuse)
        return kRefused;
    // A new generation cancels any step left over from an earlier cycle.
    ++generation_;
    state_ = connection_state::Authenticating;
    // Even with zero delay, the status is posted, so the listener hears it only after Dial has
    // returned 0.
    Schedule(std::chrono::milliseconds(0), [this] {
        if (events_)
            events_->Status(connection_state::Authenticating);
    });
    // The outcome is captured now, so a SetDialOutcome call during the dial does not change this
    // dial.
    Schedule(kStepDelay, [this, outcome = outcome_] { Authenticated(outcome); });
    return 0;
}

void SimulatedDialer::Authenticated(SimulatedOutcome outcome) {
    // Error and ConnectFailed both end at NoConnection, so the line can be dialled again.
    switch (outcome) {
        case SimulatedOutcome::Error:
            state_ = connection_state::NoConnection;
            if (events_) {
                events_->Status(state_);
                events_->Error(kNoAnswer, "The simulated line did not answer");
            }
            return;
        case SimulatedOutcome::ConnectFailed:
            state_ = connection_state::NoConnection;
            if (events_) {
                events_->Status(state_);
                events_->ConnectFailed();
            }
            return;
        case SimulatedOutcome::Connect:
        case SimulatedOutcome::Refuse:
            state_ = connection_state::Authenticated;
            if (events_)
                events_->Status(state_);
            Schedule(kStepDelay, [this] { Answer(); });
    }
}

void SimulatedDialer::Answer() {
    state_ = connection_state::Connected;
    // connectedAt_ is read from the scheduler's clock and marks the start of the up-time.
    connectedAt_ = scheduler_->Elapsed();
    if (events_) {
        events_->Status(state_);
        events_->Connect();
    }
}

void SimulatedDialer::HangUp() {
    // A connected line goes down as if the link had dropped. During a dial, the line turns idle at
    // once, the generation cancels the pending steps, and an Error is reported in their place.
    if (state_ == connection_state::Connected) {
        GoDown();
        return;
    }
    // Disconnected means GoDown is already in progress, and its own steps will finish the job.
    if (state_ == connection_state::NoConnection || state_ == connection_state::Disconnected)
        return;
    // A dial in progress still owes its outcome.
    ++generation_;
    state_ = connection_state::NoConnection;
    Schedule(std::chrono::milliseconds(0), [this] {
        if (events_) {
            events_->Status(connection_state::NoConnection);
            events_->Error(kHungUpWhileDialling, "The dial was hung up");
        }
    });
}

void SimulatedDialer::DropLink() {
    if (state_ == connection_state::Connected)
        GoDown();
}

void SimulatedDialer::GoDown() {
    // The state becomes Disconnected at once, so a second HangUp or DropLink does nothing. Two
    // zero-delay steps then report Disconnect and return the line to NoConnection.
    ++generation_;
    state_ = connection_state::Disconnected;
    Schedule(std::chrono::milliseconds(0), [this] {
        if (events_) {
            events_->Status(connection_state::Disconnected);
            events_->Disconnect();
        }
    });
    Schedule(std::chrono::milliseconds(0), [this] {
        state_ = connection_state::NoConnection;
        if (events_)
            events_->Status(state_);
    });
}

std::int64_t SimulatedDialer::UpTimeMilliseconds() const {
    // Example: connected at 10000 ms and now at 12500 ms gives 2500 ms, so BytesReceived is 240000
    // and BytesSent is 60000. While the line is not connected, both are 0.
    return Connected() ? (scheduler_->Elapsed() - connectedAt_).count() : 0;
}

std::int64_t SimulatedDialer::BytesReceived() const {
    return UpTimeMilliseconds() * kReceivedPerMillisecond;
}

std::int64_t SimulatedDialer::BytesSent() const {
    return UpTimeMilliseconds() * kSentPerMillisecond;
}

void SimulatedDialer::Schedule(std::chrono::milliseconds delay, std::function<void()> step) {
    // The generation is captured when the step is scheduled. The step runs only if no dial,
    // hang-up or drop has moved the generation on since.
    scheduler_->After(delay, [this, generation = generation_, step = std::move(step)] {
        if (generation == generation_)
            step();
    });
}

}  // namespace vellicord

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ports/dialer.hpp"
#include "platform/simulated_dialer_scheduler.hpp"

namespace vellicord {

// What the simulated line does when dialled.
enum class SimulatedOutcome {
    Connect,        // comes up after two short steps
    Refuse,         // Dial() refuses at once
    Error,          // the dial fails with an error
    ConnectFailed,  // the dial fails without a reason
};

// A line that needs no network: a phone book of its own, a dial that comes up
// with a private address after a short delay, and traffic that grows while it
// is up. It can be told to refuse, fail or drop the link, for demonstrations
// and tests. Events come from the scheduler's steps, never from inside a call.
class SimulatedDialer : public Dialer {
  public:
    static constexpr std::chrono::milliseconds kStepDelay{700};
    static constexpr const char* kAddress = "10.64.0.2";
    // Bytes per millisecond the line carries while it is up.
    static constexpr std::int64_t kReceivedPerMillisecond = 96;
    static constexpr std::int64_t kSentPerMillisecond = 24;

    // Dial() refusals, and the Error codes the line reports.
    static constexpr int kRefused = 1;
    static constexpr int kNoSuchEntry = 2;
    static constexpr int kAlreadyActive = 6;
    static constexpr std::int16_t kNoAnswer = 1;
    static constexpr std::int16_t kHungUpWhileDialling = 2;

    explicit SimulatedDialer(std::unique_ptr<SimulatedDialerScheduler> scheduler =
                                 std::make_unique<QtSimulatedDialerScheduler>());

    // What the next dials do, until told otherwise.
    void SetDialOutcome(SimulatedOutcome outcome) { outcome_ = outcome; }
    // Loses the link, as a line fault would.
    void DropLink();

    void SetEvents(DialerEvents* events) override { events_ = events; }

    std::string EntryName() const override { return entryName_; }
    void SetEntryName(const std::string& name) override { entryName_ = name; }
    int EntryCount() const override { return static_cast<int>(phoneBook_.size()); }
    std::string Entry(int index) const override;

    bool Connected() const override { return state_ == connection_state::Connected; }
    int ConnectionState() const override { return state_; }
    int Dial() override;
    void HangUp() override;

    std::string IPAddress() const override { return Connected() ? kAddress : ""; }
    std::int64_t BytesReceived() const override;
    std::int64_t BytesSent() const override;

    void SetHangUpOnClose(bool) override {}
    void SetStartupOptionA(bool) override {}
    void SetStartupOptionB(bool) override {}

  private:
    void Schedule(std::chrono::milliseconds delay, std::function<void()> step);
    void Authenticated(SimulatedOutcome outcome);
    void Answer();
    void GoDown();
    std::int64_t UpTimeMilliseconds() const;

    std::unique_ptr<SimulatedDialerScheduler> scheduler_;
    DialerEvents* events_ = nullptr;
    const std::vector<std::string> phoneBook_{"Simulated DSL", "Simulated Fibre"};
    std::string entryName_;
    SimulatedOutcome outcome_ = SimulatedOutcome::Connect;
    int state_ = connection_state::NoConnection;
    // Steps of an earlier dial or hang-up do nothing once this has moved on.
    int generation_ = 0;
    std::chrono::milliseconds connectedAt_{0};
};

}  // namespace vellicord

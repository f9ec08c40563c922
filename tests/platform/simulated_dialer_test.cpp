/*
 * Drives the simulated dialer through dialing, failing, refusing and hanging up, and checks the
 * exact order of the events it raises. Most tests hand it a ManualScheduler, so each delayed step
 * runs only when a test moves virtual time on. Record logs each event as text and checks each
 * Status against the state the dialer reports at that moment. The last test uses the dialer's own
 * scheduler on a Qt event loop in real time.
 */
#include "platform/simulated_dialer.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vellicord {
namespace {

using namespace std::chrono_literals;

// Virtual time: steps run only when the test lets time pass.
class ManualScheduler : public SimulatedDialerScheduler {
  public:
    // Steps are keyed by due time and then by a rising sequence number, so two steps due at the
    // same moment run in the order they were added.
    void After(std::chrono::milliseconds delay, std::function<void()> step) override {
        steps_.emplace(std::make_pair(now_ + delay, sequence_++), std::move(step));
    }
    std::chrono::milliseconds Elapsed() const override { return now_; }

    // Runs in order every step due by now plus time, including steps those steps add if they fall
    // due in range, then leaves the clock at the end. From 0 with steps at 500ms and 900ms,
    // Advance(600ms) runs only the first and leaves the clock at 600ms.
    void Advance(std::chrono::milliseconds time) {
        const auto until = now_ + time;
        while (!steps_.empty() && steps_.begin()->first.first <= until)
            RunFirst();
        now_ = until;
    }
    // Returns only once no step is left, so it ends only if the steps stop adding new ones.
    void RunUntilIdle() {
        while (!steps_.empty())
            RunFirst();
    }

  private:
    // The step is taken out of the map before it runs, so it can add steps freely, and the clock
    // moves to its due time first so that Elapsed() inside the step gives that time.
    void RunFirst() {
        auto node = steps_.extract(steps_.begin());
        now_ = node.key().first;
        node.mapped()();
    }

    std::chrono::milliseconds now_{0};
    long sequence_ = 0;
    std::map<std::pair<std::chrono::milliseconds, long>, std::function<void()>> steps_;
};

// Keeps every event as a line of text so that a test can compare a whole sequence with one vector.
class Record : public DialerEvents {
  public:
    explicit Record(const Dialer& dialer) : dialer_(dialer) {}
    void Connect() override { events.push_back("Connect"); }
    void Disconnect() override { events.push_back("Disconnect"); }
    void Error(std::int16_t code, const std::string& description) override {
        events.push_back("Error " + std::to_string(code) + " " + description);
    }
    void Status(int state) override {
        // Each Status must name the state the dialer already reports, so the dialer has to change
        // its state before raising the event.
        EXPECT_EQ(state, dialer_.ConnectionState()) << "the line moves on only in later steps";
        events.push_back("Status " + std::to_string(state));
    }
    void ConnectFailed() override { events.push_back("ConnectFailed"); }

    std::vector<std::string> events;

  private:
    const Dialer& dialer_;
};

class SimulatedDialerTest : public ::testing::Test {
  protected:
    SimulatedDialerTest() {
        auto scheduler = std::make_unique<ManualScheduler>();
        // The raw pointer is taken before ownership moves into the dialer, so tests can still move
        // time.
        scheduler_ = scheduler.get();
        dialer_ = std::make_unique<SimulatedDialer>(std::move(scheduler));
        // Built after the dialer because it keeps a reference to it.
        record_ = std::make_unique<Record>(*dialer_);
        dialer_->SetEvents(record_.get());
        dialer_->SetEntryName("Simulated DSL");
    }

    // Dials, runs every pending step and clears the log, so later checks see only events that come
    // after the connect.
    void Connect() {
        ASSERT_EQ(dialer_->Dial(), 0);
        scheduler_->RunUntilIdle();
        ASSERT_TRUE(dialer_->Connected());
        record_->events.clear();
    }

    ManualScheduler* scheduler_;
    std::unique_ptr<SimulatedDialer> dialer_;
    std::unique_ptr<Record> record_;
};

TEST_F(SimulatedDialerTest, HasAPhoneBookOfItsOwn) {
    ASSERT_EQ(dialer_->EntryCount(), 2);
    EXPECT_EQ(dialer_->Entry(0), "Simulated DSL");
    EXPECT_EQ(dialer_->Entry(1), "Simulated Fibre");
    // Indices outside the two entries give an empty name rather than failing.
    EXPECT_EQ(dialer_->Entry(2), "");
    EXPECT_EQ(dialer_->Entry(-1), "");
}

TEST_F(SimulatedDialerTest, ADialComesUpInTwoStepsAndCarriesGrowingTraffic) {
    ASSERT_EQ(dialer_->Dial(), 0);
    // Dial only schedules its steps: the state moves to Authenticating at once, but events wait
    // for the scheduler.
    EXPECT_TRUE(record_->events.empty()) << "nothing is raised from inside Dial()";
    EXPECT_EQ(dialer_->ConnectionState(), connection_state::Authenticating);
    EXPECT_EQ(dialer_->IPAddress(), "");

    scheduler_->Advance(SimulatedDialer::kStepDelay);
    EXPECT_EQ(record_->events, (std::vector<std::string>{"Status 5", "Status 14"}));
    scheduler_->Advance(SimulatedDialer::kStepDelay);
    EXPECT_EQ(record_->events,
              (std::vector<std::string>{"Status 5", "Status 14", "Status 8192", "Connect"}));
    EXPECT_EQ(dialer_->IPAddress(), SimulatedDialer::kAddress);
    EXPECT_EQ(dialer_->BytesReceived(), 0);

    // Traffic counts grow linearly with virtual time since the connect. After 1s received is 1000
    // times the per-millisecond rate, and after 2s it is 2000 times.
    scheduler_->Advance(1s);
    EXPECT_EQ(dialer_->BytesReceived(), 1000 * SimulatedDialer::kReceivedPerMillisecond);
    EXPECT_EQ(dialer_->BytesSent(), 1000 * SimulatedDialer::kSentPerMillisecond);
    scheduler_->Advance(1s);
    EXPECT_EQ(dialer_->BytesReceived(), 2000 * SimulatedDialer::kReceivedPerMillisecond);
}

TEST_F(SimulatedDialerTest, ScriptedFailuresEndTheDialWithOneOutcome) {
    struct Case {
        SimulatedOutcome outcome;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SimulatedOutcome::Error,
         {"Status 5", "Status -1", "Error 1 The simulated line did not answer"}},
        {SimulatedOutcome::ConnectFailed, {"Status 5", "Status -1", "ConnectFailed"}},
    };
    // Both cases reuse one dialer, so the second case also checks that a failed dial leaves it
    // able to dial again.
    for (const auto& c : cases) {
        record_->events.clear();
        dialer_->SetDialOutcome(c.outcome);
        ASSERT_EQ(dialer_->Dial(), 0);
        scheduler_->RunUntilIdle();
        EXPECT_EQ(record_->events, c.expected);
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
    }
}

TEST_F(SimulatedDialerTest, RefusalsComeAtOnceWithoutEvents) {
    dialer_->SetDialOutcome(SimulatedOutcome::Refuse);
    EXPECT_EQ(dialer_->Dial(), SimulatedDialer::kRefused);

    dialer_->SetDialOutcome(SimulatedOutcome::Connect);
    dialer_->SetEntryName("Somewhere else");
    EXPECT_EQ(dialer_->Dial(), SimulatedDialer::kNoSuchEntry);

    // Running the scheduler shows that a refused dial scheduled nothing either.
    scheduler_->RunUntilIdle();
    EXPECT_TRUE(record_->events.empty());
    EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);

    dialer_->SetEntryName("Simulated Fibre");
    Connect();
    EXPECT_EQ(dialer_->Dial(), SimulatedDialer::kAlreadyActive);
}

TEST_F(SimulatedDialerTest, ALinkThatGoesDownTellsDisconnectThenNoConnection) {
    struct Case {
        const char* how;
        std::function<void(SimulatedDialer&)> takeDown;
    };
    const Case cases[] = {
        {"dropped", [](SimulatedDialer& dialer) { dialer.DropLink(); }},
        {"hung up", [](SimulatedDialer& dialer) { dialer.HangUp(); }},
    };
    // Each pass connects again on the same dialer, so the second case also checks a redial after
    // the line went down.
    for (const auto& c : cases) {
        Connect();
        // Five seconds of traffic make the zero byte count after the drop a real reset, not the
        // starting value.
        scheduler_->Advance(5s);
        c.takeDown(*dialer_);
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::Disconnected) << c.how;
        // Both ways change the state at once but raise nothing until the scheduler runs.
        EXPECT_TRUE(record_->events.empty()) << c.how;
        scheduler_->RunUntilIdle();
        EXPECT_EQ(record_->events,
                  (std::vector<std::string>{"Status 8193", "Disconnect", "Status -1"}))
            << c.how;
        EXPECT_EQ(dialer_->IPAddress(), "") << c.how;
        EXPECT_EQ(dialer_->BytesReceived(), 0) << c.how;
    }
}

TEST_F(SimulatedDialerTest, HangingUpDuringADialStillGivesItsOneOutcome) {
    ASSERT_EQ(dialer_->Dial(), 0);
    scheduler_->Advance(SimulatedDialer::kStepDelay);
    record_->events.clear();
    // Hanging up after the first step leaves the rest of the dial pending; the log must end in one
    // Error and never reach Connect.
    dialer_->HangUp();
    EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
    scheduler_->RunUntilIdle();
    EXPECT_EQ(record_->events,
              (std::vector<std::string>{"Status -1", "Error 2 The dial was hung up"}));

    // Dropping a line that is not up does nothing.
    dialer_->DropLink();
    scheduler_->RunUntilIdle();
    EXPECT_EQ(record_->events.size(), 2u);
}

TEST(SimulatedDialerOnQtTest, ConnectsFromTheEventLoop) {
    int argc = 1;
    char name[] = "simulated_dialer";
    char* argv[] = {name};
    QCoreApplication application(argc, argv);
    // Built without a scheduler, the dialer uses its own, so the test creates a QCoreApplication
    // first and pumps its events.
    SimulatedDialer dialer;
    Record record(dialer);
    dialer.SetEvents(&record);
    dialer.SetEntryName("Simulated DSL");
    ASSERT_EQ(dialer.Dial(), 0);
    QDeadlineTimer deadline(10s);
    // The loop stops on connect or after ten seconds; a timeout shows up as a mismatch in the
    // event check below, not as a failure of its own.
    while (!dialer.Connected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(record.events,
              (std::vector<std::string>{"Status 5", "Status 14", "Status 8192", "Connect"}));
}

}  // namespace
}  // namespace vellicord

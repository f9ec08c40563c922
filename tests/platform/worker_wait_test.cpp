#include "platform/worker_wait.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <thread>
#include <vector>

namespace vellicord {
namespace {

using namespace std::chrono_literals;

class WorkerWaitTest : public ::testing::Test {
  protected:
    int argc = 1;
    char name[16] = "worker_wait";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    StopRequest stop;
};

TEST_F(WorkerWaitTest, EventsRunWhileTheWorkIsBusy) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const auto result = RunOnWorker<int>(
        stop,
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 42;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(result, 42);
    EXPECT_GT(ticks, 3);
}

TEST_F(WorkerWaitTest, GivesUpAtTheLimitWhileTheWorkGoesOn) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const auto result = RunOnWorker<int>(
        stop,
        [finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            finished->store(true);
            return 1;
        },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(finished->load());
    // Let the abandoned worker end and clean up before the application goes.
    while (!finished->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCoreApplication::processEvents();
}

// A stop raised while the work runs (as the signal handler raises it, off
// the UI thread) ends the wait at once, long before its limit; the worker
// sees the flag and has ended by the time the wait throws.
TEST_F(WorkerWaitTest, AStopAbandonsTheWaitAndItsWorker) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread raiser([this] {
        std::this_thread::sleep_for(100ms);
        stop.Raise();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_THROW(RunOnWorker<int>(
                     stop,
                     [flag = stop.Flag(), ended] {
                         while (!flag.Raised())
                             std::this_thread::sleep_for(10ms);
                         ended->store(true);
                         return 0;
                     },
                     30s),
                 WaitAbandoned);
    raiser.join();
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_TRUE(ended->load());

    bool ran = false;
    EXPECT_THROW(RunOnWorker<int>(
                     stop,
                     [&ran] {
                         ran = true;
                         return 0;
                     },
                     30s),
                 WaitAbandoned)
        << "no wait starts once the program stops";
    EXPECT_FALSE(ran);
}

// The stop asked for during nested waits (a tick's wait inside a mail's)
// runs once, after both have unwound and from the event loop, not inside
// either of them.
TEST_F(WorkerWaitTest, TheStopRunsOnceAfterEveryWaitHasUnwound) {
    std::vector<std::string> seen;
    const auto slowWork = [flag = stop.Flag()] {
        for (int i = 0; i < 3000 && !flag.Raised(); ++i)
            std::this_thread::sleep_for(10ms);
        return 0;
    };
    QTimer::singleShot(50ms, [&] {
        try {
            RunOnWorker<int>(stop, slowWork, 30s);
        } catch (const WaitAbandoned&) {
            seen.push_back("inner abandoned");
        }
    });
    QTimer::singleShot(150ms, [&] {
        stop.AfterWaits([&] { seen.push_back("stop"); });
        stop.AfterWaits([&] { seen.push_back("second stop"); });
    });
    try {
        RunOnWorker<int>(stop, slowWork, 30s);
    } catch (const WaitAbandoned&) {
        seen.push_back("outer abandoned");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"inner abandoned", "outer abandoned"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"inner abandoned", "outer abandoned", "stop"}));
}

TEST_F(WorkerWaitTest, WithNoWaitInProgressTheStopRunsAtOnce) {
    int stops = 0;
    stop.AfterWaits([&] { ++stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(stop.Raised());
}

}  // namespace
}  // namespace vellicord

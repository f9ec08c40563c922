#include "platform/worker_wait.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

namespace vellicord {
namespace {

class WorkerWaitTest : public ::testing::Test {
  protected:
    int argc = 1;
    char name[16] = "worker_wait";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
};

TEST_F(WorkerWaitTest, EventsRunWhileTheWorkIsBusy) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const auto result = RunOnWorker<int>(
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

}  // namespace
}  // namespace vellicord

#include "platform/qt_monitor_timer.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include "platform/worker_wait.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;

class QtMonitorTimerTest : public ::testing::Test {
  protected:
    // Runs the event loop for `length`.
    void Run(std::chrono::milliseconds length) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < length.count())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

    int argc_ = 1;
    char name_[8] = "timer";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
};

TEST_F(QtMonitorTimerTest, TicksOnlyWhileEnabled) {
    QtMonitorTimer timer(20ms);
    int ticks = 0;
    timer.SetTick([&] { ++ticks; });
    EXPECT_FALSE(timer.Enabled());
    Run(100ms);
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    Run(200ms);
    EXPECT_GE(ticks, 2);

    timer.SetEnabled(false);
    const int stopped = ticks;
    Run(100ms);
    EXPECT_EQ(ticks, stopped);
}

// Switching on a running timer must not push its next tick back: a program
// that enables it on every pass would otherwise never see a tick.
TEST_F(QtMonitorTimerTest, EnablingARunningTimerKeepsItsTicksComing) {
    QtMonitorTimer timer(60ms);
    int ticks = 0;
    timer.SetTick([&] { ++ticks; });
    timer.SetEnabled(true);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 300) {
        timer.SetEnabled(true);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_GE(ticks, 2);
}

// A tick that waits with the event loop running (as the dynamic-DNS update
// waits for its page) does not hold back the next ticks: they run inside its
// wait. Qt would not re-enter the timer's own slot, which is why the timer
// only posts its ticks.
TEST_F(QtMonitorTimerTest, TicksComeDuringTheWaitOfAnEarlierTick) {
    QtMonitorTimer timer(40ms);
    StopRequest stop;
    int ticks = 0;
    int depth = 0;
    int ticksInsideAWait = 0;
    timer.SetTick([&] {
        ++ticks;
        if (depth > 0) {
            ++ticksInsideAWait;
            return;
        }
        ++depth;
        RunOnWorker<int>(
            stop,
            [] {
                std::this_thread::sleep_for(400ms);
                return 0;
            },
            5s);
        --depth;
    });
    timer.SetEnabled(true);
    Run(500ms);
    EXPECT_GE(ticksInsideAWait, 4) << ticks << " ticks in all";
}

}  // namespace
}  // namespace vellicord

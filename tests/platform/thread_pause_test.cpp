/*
 * Checks that a pause sleeps its full length when nothing stops it, and that a stop raised on
 * another thread ends a 30 s pause with WaitAbandoned well within two seconds.
 */
#include "platform/thread_pause.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "platform/ports/wait_abandoned.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;

TEST(ThreadPause, SleepsItsWholeLengthUnlessTheProgramStops) {
    StopRequest stop;
    ThreadPause pause(stop);
    QElapsedTimer elapsed;
    elapsed.start();
    pause.Sleep(150ms);
    EXPECT_GE(elapsed.elapsed(), 150);

    std::thread raiser([&] {
        std::this_thread::sleep_for(100ms);
        stop.Raise();
    });
    elapsed.restart();
    EXPECT_THROW(pause.Sleep(30s), WaitAbandoned);
    raiser.join();
    EXPECT_LT(elapsed.elapsed(), 2000);
    // The stop stays raised, so every later pause throws at once, however short.
    EXPECT_THROW(pause.Sleep(1ms), WaitAbandoned) << "no pause starts once the program stops";
}

}  // namespace
}  // namespace vellicord

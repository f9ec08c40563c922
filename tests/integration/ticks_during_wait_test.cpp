// The monitor's real timer and event loop while a tick's dynamic-DNS update
// waits on a server that never answers: the ticks go on inside that wait, so
// a line lost meanwhile is dialled again on the next tick, not once the
// update gives up. Only the line, the name lookup and the other services are
// fakes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "integration/silent_server.hpp"
#include "integration/wired_core.hpp"
#include "platform/local_clock.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "platform/qt_monitor_timer.hpp"
#include "platform/stop_request.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class TicksDuringWaitTest : public ::testing::Test {
  protected:
    TicksDuringWaitTest() {
        auto& settings = fakes_.settings;
        settings.Set("FirstRun", "0");
        settings.Set("PhoneEntry", "DSL");
        settings.Set("KeepConnected", "1");
        settings.Set("UpdateDtDNS", "1");
        settings.Set("LogToDisk", "0");
        settings.Set("DtDNSUpdateURL", "http://127.0.0.1:" + std::to_string(silent_.Port()));
        settings.SaveSetting(section::DynamicDNS, "Service1", "DtDNS");
        settings.SaveSetting(section::DynamicDNS, "Host1", "home.example.net");
        settings.SaveSetting(section::DynamicDNS, "User1", "n/a");
        settings.SaveSetting(section::DynamicDNS, "Password1", Scramble("secret"));
        fakes_.resolver.addresses = {{"home.example.net", "10.0.0.1"}};
        fakes_.dialer.phoneBook = {"DSL"};
        fakes_.dialer.entryName = "DSL";
        fakes_.dialer.state = connection_state::Connected;
        fakes_.dialer.ipAddress = "10.0.0.2";
        timer_.SetTick([this] { core_.form.Timer_Timer(); });
    }

    // The fakes' ports, but for the clock, the timer and the page fetcher.
    testing::CorePorts RealPorts() {
        testing::CorePorts ports = fakes_.Ports();
        ports.clock = &clock_;
        ports.timer = &timer_;
        ports.fetcher = &fetcher_;
        return ports;
    }

    bool Logged(const std::string& text) {
        for (const auto& line : core_.log.Window().Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    int argc_ = 1;
    char name_[8] = "ticks";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    testing::SilentServer silent_;
    testing::FakePorts fakes_;
    LocalClock clock_;
    QtMonitorTimer timer_{200ms};
    StopRequest stop_;
    NetHelperPageFetcher fetcher_{VELLICORD_NET_PROGRAM, stop_, 10s};
    testing::CorePorts ports_ = RealPorts();
    testing::WiredCore core_{ports_, "/logs"};
};

TEST_F(TicksDuringWaitTest, ALineLostWhileTheUpdateWaitsIsDialledOnTheNextTick) {
    core_.form.Form_Load();
    ASSERT_TRUE(timer_.Enabled());
    auto& dialer = fakes_.dialer;
    bool lost = false;
    bool updateWaitingAtTheDial = false;
    std::chrono::steady_clock::time_point lostAt;
    std::chrono::steady_clock::duration toTheDial{};

    // The steps run from a timer of their own, since the test's event loop
    // is below the update's wait on the stack for as long as it lasts.
    QEventLoop loop;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!lost && silent_.Connections() > 0) {
            // The link is gone, as the dialer reports it once it has let go.
            dialer.RaiseDisconnect();
            dialer.state = connection_state::NoConnection;
            lost = true;
            lostAt = std::chrono::steady_clock::now();
        } else if (lost && dialer.dials > 0 && !stop_.Raised()) {
            toTheDial = std::chrono::steady_clock::now() - lostAt;
            updateWaitingAtTheDial = !Logged("Dynamic DNS update failed!");
            // Ends the update's wait, so the test need not sit out its limit.
            stop_.Raise();
            loop.quit();
        }
    });
    steps.start(10);
    QTimer::singleShot(8s, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(lost) << "the update never reached the server";
    EXPECT_EQ(dialer.dials, 1);
    EXPECT_TRUE(updateWaitingAtTheDial);
    EXPECT_LT(toTheDial, 2s) << "ticks come every 200 ms";
    EXPECT_TRUE(Logged("Attempting to re-connect to DSL"));
    EXPECT_EQ(silent_.Connections(), 1) << "a tick inside the wait found the updater busy";
    EXPECT_FALSE(Logged("Dynamic DNS update failed!")) << "the abandoned update logs nothing";
}

}  // namespace
}  // namespace vellicord

// Web servers that answer slowly, too much, with garbage or not at all, met
// by the version check and the dynamic-DNS update of the connected program
// through the real page fetcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "integration/wired_core.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "platform/process_memory.hpp"
#include "platform/stop_request.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Le;
using ::testing::Matcher;
using testing::ServerProcess;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr std::size_t kMegabyte = 1 << 20;

class HttpFaultTest : public ::testing::Test {
  protected:
    StopRequest stop;

    HttpFaultTest() : port_(ServerProcess::FreePort()) {
        // A proxy from the environment must not carry loopback requests away.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }

    void SetUp() override {
        const std::string python = "/usr/bin/python3";
        if (access(python.c_str(), X_OK) != 0) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true")
                FAIL() << python << " is needed under CI";
            GTEST_SKIP() << python << " is missing (Debian package python3)";
        }
        server_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{python, testing::ServerScript("broken_http_server.py"),
                                     std::to_string(port_), folder_ / "record"});
        ASSERT_TRUE(ServerProcess::WaitForPort(port_)) << "the web server did not start";
    }

    std::string Base(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // How many bytes of body the server wrote for the request to `path`,
    // once it has finished with it.
    std::optional<long long> SentFor(const std::string& path) const {
        const auto deadline = steady_clock::now() + 10s;
        while (steady_clock::now() < deadline) {
            std::istringstream record(testing::ReadFile(folder_ / "record"));
            for (std::string line; std::getline(record, line);) {
                if (line.rfind(path + " sent ", 0) == 0)
                    return std::stoll(line.substr(path.size() + 6));
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    int argc_ = 1;
    char name_[16] = "http_fault";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    testing::TempFolder folder_;

  private:
    int port_;
    std::unique_ptr<ServerProcess> server_;
};

// However large the reply, whether its length is told, left open or hidden
// in a packed body, the fetcher reads 1 MB of it and stops: its memory grows
// by little more than that and the server finds the connection closed.
TEST_F(HttpFaultTest, AReplyBodyIsReadOnlyUpToOneMegabyte) {
    ASSERT_TRUE(testing::ResetPeakResidentSize());
    struct Case {
        std::string path;
        const char* what;
    };
    const Case cases[] = {
        {"/flood/10485760", "10 MB with its length"},
        {"/endless", "without end"},
        {"/gzip/268435456", "256 MB packed into 260 kB"},
    };
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const long before = testing::StatusKilobytes("VmRSS");
        ASSERT_TRUE(testing::ResetPeakResidentSize());
        const auto start = steady_clock::now();

        const std::string page = fetcher.FetchPageText(Base(test.path), "ua");

        const auto spent = std::chrono::duration<double>(steady_clock::now() - start).count();
        const long grownKilobytes = testing::StatusKilobytes("VmHWM") - before;
        std::cout << "[ figure   ] " << test.what << ": " << spent << " s, peak memory +"
                  << grownKilobytes << " kB\n";
        EXPECT_EQ(page.size(), kMegabyte);
        EXPECT_EQ(page.find_first_not_of('a'), std::string::npos);
        // About 4 MB (8 MB with the address sanitizer's quarantine); reading
        // it all would take the 10 MB, or 256 MB, two or three times over.
        EXPECT_LT(grownKilobytes, 24 * 1024);
    }
    const auto endless = SentFor("/endless");
    ASSERT_TRUE(endless.has_value()) << "the server still writes";
    EXPECT_LT(*endless, 64 * static_cast<long long>(kMegabyte));
}

// What the program logs when the dynamic-DNS service misbehaves in one way
// or another, and that it goes on: the version check on the same server
// logs nothing, the update fails in its logged way, monitoring stays on and
// the next update is made when due.
TEST_F(HttpFaultTest, EveryMisbehaviourEndsInALoggedOutcomeAndTheProgramGoesOn) {
    const std::string oneMegabyteLine = "Dynamic DNS: " + std::string(kMegabyte, 'a');
    const auto failedAfter = [](Matcher<const std::string&> reply) {
        return std::vector<Matcher<const std::string&>>{reply, "Dynamic DNS update failed!"};
    };
    const auto cannotLoad = [&](const std::string& reason) {
        return failedAfter(AllOf(StartsWith("Dynamic DNS: Cannot load the page from 127.0.0.1: "),
                                 HasSubstr(reason)));
    };
    struct Case {
        std::string mode;
        std::vector<Matcher<const std::string&>> outcome;
    };
    const std::vector<Case> cases = {
        {"slow/500", {"Dynamic DNS:good 10.0.0.2", "Dynamic DNS update success!"}},
        {"flood/10485760", failedAfter(oneMegabyteLine)},
        {"gzip/268435456", failedAfter(oneMegabyteLine)},
        {"trickle", cannotLoad("timed out")},
        {"silent", cannotLoad("timed out")},
        {"close", cannotLoad("Empty reply from server")},
        {"nothttp", cannotLoad("HTTP/0.9")},
        // Binary bytes hold line ends, so the reply is not quoted.
        {"binary", {"Dynamic DNS update failed!"}},
        {"badutf8", failedAfter(AllOf(StartsWith("Dynamic DNS: before "), HasSubstr(" after")))},
        {"badhtml", failedAfter(StartsWith("Dynamic DNS: broken page &bogus; <<<>>> [31m"))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        // Servers that never finish cost the limit; the others get room to
        // finish even on a busy machine (a gzip bomb takes CPU to unpack).
        const bool neverFinishes = test.mode == "trickle" || test.mode == "silent";
        const auto limit = neverFinishes ? 1s : 10s;
        testing::FakePorts fakes;
        NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop, limit);
        testing::CorePorts ports = fakes.Ports();
        ports.fetcher = &fetcher;
        fakes.settings.Set("FirstRun", "0");
        fakes.settings.Set("UpdateDtDNS", "1");
        fakes.settings.Set("DynDNSUpdateURL", Base("/" + test.mode));
        fakes.settings.Set("VersionPageURL", Base("/" + test.mode));
        fakes.settings.SaveSetting(section::DynamicDNS, "Service1", "DynDNS");
        fakes.settings.SaveSetting(section::DynamicDNS, "Host1", "home.example.net");
        fakes.settings.SaveSetting(section::DynamicDNS, "User1", "alice");
        fakes.settings.SaveSetting(section::DynamicDNS, "Password1", Scramble("secret"));
        fakes.resolver.addresses = {{"home.example.net", "10.0.0.1"}};
        fakes.dialer.state = connection_state::Connected;
        fakes.dialer.ipAddress = "10.0.0.2";
        testing::WiredCore core(ports, "/logs");
        const auto messages = [&] {
            std::vector<std::string> logged;
            for (const auto& line : core.log.Window().Lines())
                logged.push_back(line.substr(20));
            return logged;
        };
        const auto start = steady_clock::now();

        // Start-up on the live line checks the version; the first tick updates.
        core.form.Form_Load();
        fakes.clock.AdvanceSeconds(10);
        core.form.Timer_Timer();

        const auto spent = steady_clock::now() - start;
        std::vector<Matcher<const std::string&>> expected = {
            "Vellicord v1.0 started", "ADSL connection connected 10.0.0.2",
            "Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1"};
        expected.insert(expected.end(), test.outcome.begin(), test.outcome.end());
        EXPECT_THAT(messages(), ElementsAreArray(expected));
        for (const std::string& message : messages()) {
            EXPECT_EQ(std::count_if(message.begin(), message.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
                      0)
                << "no control character of the reply reaches the log";
        }
        EXPECT_LT(spent, 2 * (limit + 1s) + 5s) << "two fetches, each bounded";
        EXPECT_FALSE(core.form.Unloaded());
        EXPECT_TRUE(fakes.timer.Enabled());

        fakes.clock.AdvanceMinutes(5);
        fakes.clock.AdvanceSeconds(10);
        core.form.Timer_Timer();
        const auto again = messages();
        EXPECT_EQ(std::count(again.begin(), again.end(), "Updating Dynamic DNS information"), 2)
            << "the next update is made when due";
        EXPECT_THAT(core.log.Window().Lines(), SizeIs(Le(LogWindow::kCapacity)));
    }
}

}  // namespace
}  // namespace vellicord

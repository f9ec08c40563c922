// The real program without a desktop, asked to stop by a signal while it
// waits: for a mail to a server that never answers, for a page from one, or
// between the programs it starts. The wait is abandoned and the program ends
// within two seconds, its stop lines the last lines of its log and of its
// standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"
#include "integration/server_process.hpp"
#include "integration/silent_server.hpp"
#include "integration/wait_for.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramRun;
using testing::SilentServer;

struct StopCase {
    const char* name;
    int signal;
    // Settings lines for the run; `silent` is the port that never answers.
    std::function<std::string(int silent)> settings;
    // Whether the program is in the wait by now.
    std::function<bool(const testing::ProgramHome&, const SilentServer&)> waiting;
};

// Names the case in the test's listing.
void PrintTo(const StopCase& stopCase, std::ostream* out) {
    *out << stopCase.name;
}

std::string ClosedPort() {
    return "http://127.0.0.1:" + std::to_string(testing::ServerProcess::FreePort());
}

// Standard error's lines without their time stamps.
std::vector<std::string> Messages(const std::string& output) {
    std::vector<std::string> messages;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        messages.push_back(line.size() > 20 ? line.substr(20) : line);
    return messages;
}

using testing::WaitFor;

class StopDuringWaitTest : public ::testing::TestWithParam<StopCase> {
  protected:
    testing::ProgramHome home;
    SilentServer silent;
};

TEST_P(StopDuringWaitTest, TheWaitIsAbandonedAndTheStopLinesAreTheLastLines) {
    const StopCase& c = GetParam();
    std::ofstream(home / "config/Vellicord/Vellicord.ini")
        << "[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=1\n"
        << c.settings(silent.Port());
    ProgramRun run({"--headless", "--dialer=simulated"}, home.Environment(), home / "run");
    ASSERT_TRUE(WaitFor([&] { return c.waiting(home, silent); }, 30s))
        << home.Log() << run.Errors();
    // Well inside the wait, whose own limit is 30 s or more.
    std::this_thread::sleep_for(300ms);

    const auto signalled = std::chrono::steady_clock::now();
    run.Signal(c.signal);
    const auto status = run.WaitForExit(5s);
    const auto took = std::chrono::steady_clock::now() - signalled;

    ASSERT_TRUE(testing::ExitedWith(status, 0)) << run.Errors();
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
    const auto logged = home.LogMessages();
    testing::ExpectStopLines(logged);
    testing::ExpectStopLines(Messages(run.Errors()));
    EXPECT_THAT(home.Log(), Not(HasSubstr("Email send failed")));
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) {
                                return line.rfind("Vellicord v1.0 stopped ", 0) == 0;
                            }),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopDuringWaitTest,
    ::testing::Values(
        StopCase{"MailToAServerThatNeverAnswers", SIGTERM,
                 [](int silent) {
                     return "VersionPageURL=" + ClosedPort() +
                            "\nSendEmail=1\n[SMTP]\nSMTPTo1=admin@example.org\n"
                            "SMTPFrom1=box@example.org\nSMTPServer1=127.0.0.1\nSMTPPort1=" +
                            std::to_string(silent) + "\n";
                 },
                 [](const auto&, const SilentServer& server) { return server.Connections() > 0; }},
        StopCase{"PageFromAServerThatNeverAnswers", SIGTERM,
                 [](int silent) {
                     return "VersionPageURL=http://127.0.0.1:" + std::to_string(silent) + "\n";
                 },
                 [](const auto&, const SilentServer& server) { return server.Connections() > 0; }},
        StopCase{"PausesBetweenTheProgramsStarted", SIGHUP,
                 [](int) {
                     return "VersionPageURL=" + ClosedPort() +
                            "\nLaunchApps=1\nApplist=/bin/true;/bin/true;/bin/true;/bin/true;"
                            "/bin/true;/bin/true\n";
                 },
                 [](const testing::ProgramHome& home, const auto&) {
                     return home.Log().find("Starting /bin/true") != std::string::npos;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord

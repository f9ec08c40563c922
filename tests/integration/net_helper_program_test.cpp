// The real programs with the real network helper: no network library is
// ever loaded in the monitor, and a monitor told to stop while the helper
// waits on a silent server leaves no helper behind.
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
using testing::ProgramRun;
using testing::SilentServer;

// The processes now running the network helper program built here.
std::vector<int> RunningHelpers() {
    const std::filesystem::path helper = std::filesystem::canonical(VELLICORD_NET_PROGRAM);
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code unreadable;  // gone meanwhile, a zombie, or not ours to read
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && exe == helper)
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

using testing::WaitFor;

std::string ClosedPort() {
    return "http://127.0.0.1:" + std::to_string(testing::ServerProcess::FreePort());
}

struct HangingRequest {
    const char* name;
    // Settings lines, `silent` being the port of a server that never answers.
    std::function<std::string(int silent)> settings;
};

// Names the case in the test's listing.
void PrintTo(const HangingRequest& request, std::ostream* out) {
    *out << request.name;
}

class StopDuringHelperRequestTest : public ::testing::TestWithParam<HangingRequest> {
  protected:
    testing::ProgramHome home;
    SilentServer silent;
};

TEST_P(StopDuringHelperRequestTest, EndsTheProgramWithItsStopLinesLastAndNoHelperLeft) {
    ASSERT_TRUE(RunningHelpers().empty()) << "a helper of another run is still there";
    std::ofstream(home / "config/Vellicord/Vellicord.ini")
        << "[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=1\n"
        << GetParam().settings(silent.Port());
    ProgramRun run({"--headless", "--dialer=simulated"}, home.Environment(), home / "run");
    ASSERT_TRUE(WaitFor([&] { return silent.Connections() > 0; }, 30s))
        << home.Log() << run.Errors();
    EXPECT_EQ(RunningHelpers().size(), 1u) << "the request runs in one helper";

    run.Signal(SIGTERM);
    const auto status = run.WaitForExit(5s);

    ASSERT_TRUE(testing::ExitedWith(status, 0)) << run.Errors();
    testing::ExpectStopLines(home.LogMessages());
    EXPECT_THAT(RunningHelpers(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, StopDuringHelperRequestTest,
    ::testing::Values(
        HangingRequest{"VersionCheck",
                       [](int silent) {
                           return "VersionPageURL=http://127.0.0.1:" + std::to_string(silent) +
                                  "\n";
                       }},
        HangingRequest{"ReportMail",
                       [](int silent) {
                           return "VersionPageURL=" + ClosedPort() +
                                  "\nSendEmail=1\n[SMTP]\nSMTPTo1=admin@example.org\n"
                                  "SMTPFrom1=box@example.org\nSMTPServer1=127.0.0.1\nSMTPPort1=" +
                                  std::to_string(silent) + "\n";
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

struct Program {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

class NetworkLibrariesTest : public ::testing::TestWithParam<Program> {
  protected:
    testing::ProgramHome home;
};

// Looked at once the line is up and the connection's version check has
// gone through the helper.
TEST_P(NetworkLibrariesTest, AreNeverMappedInTheRunningProgram) {
    const Program& program = GetParam();
    ProgramRun run(program.arguments, home.Environment(program.environment), home / "run");
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected 10.64.0.2", 20s))
        << home.Log() << run.Errors();
    std::this_thread::sleep_for(500ms);

    const std::string maps = testing::ReadFile("/proc/" + std::to_string(run.Pid()) + "/maps");

    ASSERT_THAT(maps, ::testing::HasSubstr("libQt6Core"));
    for (const char* library :
         {"libcurl", "libssl", "libcrypto", "libgnutls", "libnghttp", "libxml2"})
        EXPECT_THAT(maps, ::testing::Not(::testing::HasSubstr(library)));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NetworkLibrariesTest,
    ::testing::Values(Program{"Desktop", {"--dialer=simulated"}, {"QT_QPA_PLATFORM=offscreen"}},
                      Program{"Headless", {"--headless", "--dialer=simulated"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord

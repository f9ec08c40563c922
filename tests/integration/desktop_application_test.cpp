// The real program on the simulated line, offscreen, with folders of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/server_process.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// One run of the program, its output kept in files; killed if the test
// leaves it running.
class ProgramRun {
  public:
    ProgramRun(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& outputPrefix)
        : stdout_(outputPrefix + ".out"), stderr_(outputPrefix + ".err") {
        std::vector<std::string> argv{VELLICORD_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = fork();
        if (pid_ == 0) {
            Redirect(STDOUT_FILENO, stdout_);
            Redirect(STDERR_FILENO, stderr_);
            execve(argv[0].c_str(), Pointers(argv).data(), Pointers(environment).data());
            _exit(127);
        }
    }
    ~ProgramRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }

    // The exit status, or nothing while it still runs after `limit`.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    std::string Output() const { return ReadFile(stdout_); }
    std::string Errors() const { return ReadFile(stderr_); }

  private:
    static void Redirect(int target, const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, target);
        close(fd);
    }
    static std::vector<char*> Pointers(const std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (const auto& text : strings)
            pointers.push_back(const_cast<char*>(text.c_str()));
        pointers.push_back(nullptr);
        return pointers;
    }

    std::string stdout_;
    std::string stderr_;
    pid_t pid_ = -1;
};

bool ExitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

class DesktopApplicationTest : public ::testing::TestWithParam<int> {
  protected:
    DesktopApplicationTest() {
        for (const char* folder : {"config/Vellicord", "state", "run"})
            std::filesystem::create_directories(home / folder);
        chmod((home / "run").c_str(), 0700);
        // The version check on each connection goes to a closed port on loopback.
        std::ofstream(home / "config/Vellicord/Vellicord.ini")
            << "[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=1\n"
            << "VersionPageURL=http://127.0.0.1:" << testing::ServerProcess::FreePort() << "\n";
    }

    // A desktop of its own: no display, no session or system bus to reach.
    std::vector<std::string> Environment() const {
        return {"HOME=" + home.Path(),
                "XDG_CONFIG_HOME=" + (home / "config"),
                "XDG_STATE_HOME=" + (home / "state"),
                "XDG_RUNTIME_DIR=" + (home / "run"),
                "QT_QPA_PLATFORM=offscreen",
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-session-bus"),
                "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (home / "no-system-bus")};
    }

    std::string Log() const {
        std::string all;
        const auto folder = std::filesystem::path(home / "state/Vellicord");
        if (std::filesystem::is_directory(folder)) {
            for (const auto& file : std::filesystem::directory_iterator(folder))
                all += ReadFile(file.path().string());
        }
        return all;
    }

    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The log's lines without their time stamps.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
            messages.push_back(line.substr(20, line.size() - 21));
        }
        return messages;
    }

    testing::TempFolder home;
};

TEST_P(DesktopApplicationTest, DialsTheLineThenStopsCleanlyOnASignalWhileASecondCopyLeavesAtOnce) {
    ProgramRun program({"--dialer=simulated"}, Environment(), home / "first");
    ASSERT_TRUE(WaitForLog("ADSL connection connected 10.64.0.2", 20s))
        << Log() << program.Errors();

    const std::string logBefore = Log();
    ProgramRun second({"--dialer=simulated"}, Environment(), home / "second");
    EXPECT_TRUE(ExitedWith(second.WaitForExit(5s), 0));
    EXPECT_EQ(second.Output(), "");
    EXPECT_EQ(second.Errors(), "");
    EXPECT_EQ(Log(), logBefore);

    program.Signal(GetParam());
    EXPECT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();
    const auto messages = LogMessages();
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(messages[0], "Using the simulated line: chosen with --dialer=simulated");
    EXPECT_EQ(messages[1], "Vellicord v1.0 started");
    EXPECT_EQ(messages[2], "ADSL connection disconnected");
    EXPECT_EQ(messages[3], "Attempting to connect to Simulated DSL");
    EXPECT_EQ(messages[messages.size() - 2].rfind("Vellicord v1.0 stopped ", 0), 0u);
    EXPECT_EQ(messages.back(), std::string(76, '-'));
    EXPECT_NE(program.Errors().find("Using the simulated line: chosen with --dialer=simulated\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, DesktopApplicationTest,
                         ::testing::Values(SIGTERM, SIGINT), [](const auto& info) {
                             return info.param == SIGTERM ? "SIGTERM" : "SIGINT";
                         });

TEST(DesktopProgramCommandLineTest, AnswersVersionHelpAndAWrongDialerWithoutStartingUp) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
        std::string errors;
    };
    const Case cases[] = {
        {{"--version"}, 0, "Vellicord v1.0\n", ""},
        {{"--help"}, 0, "--dialer <networkmanager|simulated>", ""},
        {{"--dialer=modem"},
         1,
         "",
         "Unknown dialer 'modem': use --dialer=networkmanager or --dialer=simulated"},
    };
    const testing::TempFolder home;
    // Nowhere to show a window: --help and --version must not need one.
    const std::vector<std::string> environment{"HOME=" + home.Path(), "QT_QPA_PLATFORM=offscreen"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments[0]);
        const std::vector<std::string> bare{"HOME=" + home.Path()};
        ProgramRun run(test.arguments, test.exitCode == 0 ? bare : environment, home / "run");
        EXPECT_TRUE(ExitedWith(run.WaitForExit(10s), test.exitCode));
        EXPECT_NE(run.Output().find(test.output), std::string::npos) << run.Output();
        EXPECT_NE(run.Errors().find(test.errors), std::string::npos) << run.Errors();
        EXPECT_FALSE(std::filesystem::exists(home / ".local/state/Vellicord"));
    }
}

}  // namespace
}  // namespace vellicord

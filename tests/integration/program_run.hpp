#pragma once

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

namespace vellicord::testing {

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// One run of the vellicord program, its output kept in files; killed if the
// test leaves it running. A `launcher` (a command that ends by running the
// rest of its arguments, such as unshare) goes before the program.
class ProgramRun {
  public:
    // Standard input comes from the file `input`, or from nowhere.
    ProgramRun(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& outputPrefix,
               const std::string& input = "/dev/null",
               const std::vector<std::string>& launcher = {})
        : stdout_(outputPrefix + ".out"), stderr_(outputPrefix + ".err") {
        std::vector<std::string> argv = launcher;
        argv.push_back(VELLICORD_PROGRAM);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int in = open(input.c_str(), O_RDONLY);
            dup2(in, STDIN_FILENO);
            close(in);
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

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const { kill(pid_, signal); }

    // The wait status, or nothing while it still runs after `limit`.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

inline bool ExitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// The log messages end with the stop line and the line of hyphens.
inline void ExpectStopLines(const std::vector<std::string>& messages) {
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].rfind("Vellicord v1.0 stopped ", 0), 0u)
        << messages[messages.size() - 2];
    EXPECT_EQ(messages.back(), std::string(76, '-'));
}

// Folders of the program's own (settings, logs, runtime), set up to dial the
// simulated line at once. The version check on each connection goes to a
// closed port on loopback.
class ProgramHome {
  public:
    ProgramHome() {
        for (const char* folder : {"config/Vellicord", "state", "run"})
            std::filesystem::create_directories(folder_ / folder);
        chmod((folder_ / "run").c_str(), 0700);
        std::ofstream(folder_ / "config/Vellicord/Vellicord.ini")
            << "[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=1\n"
            << "VersionPageURL=http://127.0.0.1:" << ServerProcess::FreePort() << "\n";
    }

    std::string operator/(const std::string& name) const { return folder_ / name; }

    // No session or system bus to reach; `more` adds to it.
    std::vector<std::string> Environment(std::vector<std::string> more = {}) const {
        std::vector<std::string> environment{
            "HOME=" + folder_.Path(),
            "XDG_CONFIG_HOME=" + (folder_ / "config"),
            "XDG_STATE_HOME=" + (folder_ / "state"),
            "XDG_RUNTIME_DIR=" + (folder_ / "run"),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder_ / "no-session-bus"),
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (folder_ / "no-system-bus")};
        environment.insert(environment.end(), more.begin(), more.end());
        return environment;
    }

    // Every day file of the log folder.
    std::string Log() const {
        std::string all;
        const std::filesystem::path folder = folder_ / "state/Vellicord";
        if (std::filesystem::is_directory(folder)) {
            for (const auto& file : std::filesystem::directory_iterator(folder)) {
                if (file.path().extension() == ".log")
                    all += ReadFile(file.path().string());
            }
        }
        return all;
    }

    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The log's lines without their time stamps and CR LF ends.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            messages.push_back(line.size() > 20 ? line.substr(20) : line);
        }
        return messages;
    }

  private:
    TempFolder folder_;
};

}  // namespace vellicord::testing

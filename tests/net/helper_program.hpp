#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "net/net_exchange.hpp"

namespace vellicord::testing {

// One run of the built vellicord-net: the request goes in from a file, the
// reply and the complaints come out into files of `folder`.
class HelperProgram {
  public:
    HelperProgram(const std::filesystem::path& folder, const std::string& request)
        : folder_(folder) {
        std::ofstream(folder_ / "request", std::ios::binary) << request;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, (folder_ / "request").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, (folder_ / "reply").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, (folder_ / "errors").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char program[] = VELLICORD_NET_PROGRAM;
        char* argv[] = {program, nullptr};
        if (posix_spawn(&pid_, program, &files, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~HelperProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    HelperProgram(const HelperProgram&) = delete;
    HelperProgram& operator=(const HelperProgram&) = delete;

    pid_t Pid() const { return pid_; }

    // The exit status once the program has ended; -1 when it did not exit.
    int Wait() {
        int status = 0;
        const bool ended = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Reply() const { return Read("reply"); }
    std::string Errors() const { return Read("errors"); }

  private:
    std::string Read(const char* name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// The request for a page, `limitMs` for all of it.
inline std::string PageRequestBytes(const std::string& url, const std::string& userAgent,
                                    const std::string& trustedCa, int limitMs = 10000,
                                    std::size_t bodyLimit = 1 << 20) {
    return EncodeNetMessage({"page",
                             {{"url", url},
                              {"user-agent", userAgent},
                              {"trusted-ca", trustedCa},
                              {"time-limit-ms", std::to_string(limitMs)},
                              {"body-limit", std::to_string(bodyLimit)}}});
}

}  // namespace vellicord::testing

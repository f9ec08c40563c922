/*
 * Runs a helper command as a child process for one test and stops it when the object goes. It also
 * offers two static probes of loopback TCP: one polls until a port accepts connections, the other
 * asks the kernel for a free port. Stop may be called early, since it sets pid_ to -1, and the
 * destructor then does nothing further.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vellicord::testing {

// A helper server (a Python script of tests/integration/servers, say) run as
// a child process for the length of a test. It is stopped with SIGTERM, then
// SIGKILL, when the object goes.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> command) {
        // The child execs the command, and argv points into the child's copy of `command`, which
        // is held by value, so those pointers stay valid until execv.
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& part : command)
                argv.push_back(part.data());
            argv.push_back(nullptr);
            // execv takes argv[0] as a path, with no PATH search; if it fails, the child leaves
            // with 127 without running the parent's destructors.
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // True once something accepts TCP connections on address:port.
    static bool WaitForPort(int port, std::chrono::milliseconds limit = std::chrono::seconds(10),
                            const char* address = "127.0.0.1") {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Accepts(port, address))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // A TCP port that was free a moment ago on 127.0.0.1.
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is zero, so bind lets the kernel choose the port; close releases it, so another
        // process may take it before the caller does.
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    void Stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        // Up to 100 checks 20 ms apart, about two seconds of grace after SIGTERM before SIGKILL.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    static bool Accepts(int port, const char* host) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, host, &address.sin_addr);
        const bool connected =
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return connected;
    }

    pid_t pid_ = -1;
};

}  // namespace vellicord::testing

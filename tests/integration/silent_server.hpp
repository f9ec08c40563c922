/*
 * Holds a loopback listener on a kernel-chosen port and a thread that accepts connections, keeps
 * each one open without reading or writing, and counts them. The destructor stops the thread, then
 * closes every accepted connection and the listener.
 */
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vellicord::testing {

// A loopback port that takes connections but never says a word, nor closes
// one, until it goes; it counts the connections made.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 8);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, once fd_ and port_ are set; only this thread touches connections_ until
        // the destructor joins it.
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~SilentServer() {
        ending_ = true;
        acceptor_.join();
        for (const int connection : connections_)
            close(connection);
        close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return count_; }

  private:
    void Accept() {
        while (!ending_) {
            pollfd watch{fd_, POLLIN, 0};
            // The 50 ms poll limit lets the loop see ending_ within about 50 ms, so the join in
            // the destructor returns.
            if (poll(&watch, 1, 50) <= 0)
                continue;
            const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                connections_.push_back(connection);
                ++count_;
            }
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
    std::atomic<int> count_{0};
    std::atomic<bool> ending_{false};
    std::thread acceptor_;
};

}  // namespace vellicord::testing

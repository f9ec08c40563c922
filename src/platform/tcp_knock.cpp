/*
 * Checks whether a host answers by opening non-blocking TCP connections to all the given ports at
 * once and polling them until the deadline. A connect that succeeds or is refused at once ends the
 * check straight away. Connects still in progress are polled for writability, and each socket's
 * pending error then decides. Every socket is held by a UniqueFd, so all of them close when the
 * function returns.
 */
#include "platform/tcp_knock.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/unique_fd.hpp"

namespace vellicord {
namespace {

using SteadyClock = std::chrono::steady_clock;

enum class Knock { Answered, Waiting, Failed };

// A refused connection counts as an answer, because the host replied. EINPROGRESS means the
// non-blocking connect is still pending; every other error counts as failed.
Knock Classify(int error) {
    if (error == 0 || error == ECONNREFUSED)
        return Knock::Answered;
    return error == EINPROGRESS ? Knock::Waiting : Knock::Failed;
}

// The port is stored in network byte order in the structure for the address's family. The address
// is taken by value, so the caller's copy keeps its own port.
SocketAddress WithPort(SocketAddress address, std::uint16_t port) {
    if (address.Family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&address.storage)->sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in*>(&address.storage)->sin_port = htons(port);
    return address;
}

Knock StartConnect(const SocketAddress& address, UniqueFd& fd) {
    // SOCK_NONBLOCK makes connect return EINPROGRESS instead of blocking, which lets all ports be
    // tried together.
    fd = UniqueFd(socket(address.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return Knock::Failed;
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0)
        return Knock::Answered;
    return Classify(errno);
}

int PendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    // If SO_ERROR cannot be read, the errno of the failed getsockopt is classified instead.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

}  // namespace

bool TcpAnswers(const SocketAddress& address, const std::vector<std::uint16_t>& ports,
                SteadyClock::time_point deadline) {
    std::vector<UniqueFd> sockets;
    std::vector<pollfd> waiting;
    for (const std::uint16_t port : ports) {
        UniqueFd fd;
        const Knock knock = StartConnect(WithPort(address, port), fd);
        if (knock == Knock::Answered)
            return true;
        if (knock == Knock::Waiting) {
            // The poll entry holds the raw descriptor, while sockets keeps its owner open until
            // return.
            waiting.push_back({fd.Get(), POLLOUT, 0});
            sockets.push_back(std::move(fd));
        }
    }
    // Ends once every pending socket has reported or the deadline has passed.
    while (!waiting.empty() && SteadyClock::now() < deadline) {
        // The remaining time is rounded down to whole milliseconds, so under 1 ms left polls with
        // timeout 0 until the clock passes the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        // A timeout or a failed poll goes back to the loop condition, which checks the deadline
        // again.
        if (poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) <= 0)
            continue;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->revents == 0) {
                ++it;
                continue;
            }
            if (Classify(PendingError(it->fd)) == Knock::Answered)
                return true;
            // A socket that reported without answering leaves the poll set; its descriptor stays
            // open until return.
            it = waiting.erase(it);
        }
    }
    return false;
}

}  // namespace vellicord

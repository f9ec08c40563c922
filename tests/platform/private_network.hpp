#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace vellicord::testing {

// How a child in a private network namespace may send ICMP echoes.
struct IcmpRights {
    std::string pingGroupRange;  // e.g. "0 2147483647" lets every group use ping sockets
    bool rawSockets = false;     // keep CAP_NET_RAW
};

// Exit code of a child that could not set its network up.
inline constexpr int kNoPrivateNetwork = 99;

namespace detail {

inline bool BringLoopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    close(fd);
    return up;
}

inline bool WritePingGroupRange(const std::string& range) {
    const int fd = open("/proc/sys/net/ipv4/ping_group_range", O_WRONLY);
    const bool written =
        fd >= 0 && write(fd, range.data(), range.size()) == static_cast<ssize_t>(range.size());
    if (fd >= 0)
        close(fd);
    return written;
}

inline bool DropRawSockets() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << (CAP_NET_RAW % 32);
    data[CAP_NET_RAW / 32].effective &= ~bit;
    data[CAP_NET_RAW / 32].permitted &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace detail

// Runs `body` in a child process inside a new network namespace where only
// loopback is up, with the given ICMP rights. Gives the body's result, or
// kNoPrivateNetwork when the namespace could not be made (needs root).
inline int RunInPrivateNetwork(const IcmpRights& rights, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0 || !detail::BringLoopbackUp() ||
            !detail::WritePingGroupRange(rights.pingGroupRange) ||
            (!rights.rawSockets && !detail::DropRawSockets()))
            _exit(kNoPrivateNetwork);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace vellicord::testing

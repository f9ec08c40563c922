#pragma once

#include <chrono>
#include <optional>

#include "platform/host_lookup.hpp"

namespace vellicord {

// How this process can send ICMP echo requests, if at all.
enum class EchoSocketKind {
    None,
    Ping,  // unprivileged ping socket, where net.ipv4.ping_group_range lets our group
    Raw,   // raw socket, which needs root (CAP_NET_RAW)
};

// The kind of socket IcmpEchoAnswers would use for `family` (AF_INET or AF_INET6).
EchoSocketKind AvailableEchoSocket(int family);

// Sends an echo request to `address` every second until a reply comes (true)
// or `deadline` passes (false). Nothing when no ICMP socket can be opened.
std::optional<bool> IcmpEchoAnswers(const SocketAddress& address,
                                    std::chrono::steady_clock::time_point deadline);

}  // namespace vellicord

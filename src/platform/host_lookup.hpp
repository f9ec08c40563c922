#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

namespace vellicord {

// One address of a host, ready for connect() or sendto().
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int Family() const { return storage.ss_family; }
    // Dotted IPv4 or textual IPv6 form.
    std::string Text() const;
};

// The addresses `host` resolves to now, asked afresh of the system's resolver
// (hosts file, then the name servers), in the resolver's order of preference.
// `family` is AF_INET, AF_INET6 or AF_UNSPEC. Gives none when the name does
// not resolve or no answer comes within `limit`; the lookup then finishes
// unobserved. Names under "invalid" never resolve and are never sent out.
std::vector<SocketAddress> LookupHost(const std::string& host, int family,
                                      std::chrono::milliseconds limit);

}  // namespace vellicord

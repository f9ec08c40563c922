#include "platform/host_lookup.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vellicord {
namespace {

// RFC 6761: the "invalid" domain has no names, so asking for one would only
// send a query out for nothing.
bool IsInvalidDomain(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    const std::string suffix = ".invalid";
    return host == "invalid" ||
           (host.size() > suffix.size() &&
            host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0);
}

std::vector<SocketAddress> Resolve(const std::string& host, int family) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address
    addrinfo* found = nullptr;
    std::vector<SocketAddress> addresses;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

struct PendingLookup {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::vector<SocketAddress> addresses;
};

}  // namespace

std::string SocketAddress::Text() const {
    char text[INET6_ADDRSTRLEN] = "";
    const void* raw =
        Family() == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr);
    if (inet_ntop(Family(), raw, text, sizeof text) == nullptr)
        return {};
    return text;
}

std::vector<SocketAddress> LookupHost(const std::string& host, int family,
                                      std::chrono::milliseconds limit) {
    if (host.empty() || IsInvalidDomain(host))
        return {};
    // getaddrinfo has no time limit of its own: it runs on a thread of its
    // own, which may outlive this call when the name servers are slow.
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, host, family] {
            auto addresses = Resolve(host, family);
            const std::lock_guard lock(pending->mutex);
            pending->addresses = std::move(addresses);
            pending->done = true;
            pending->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};  // no thread to spare: as good as no answer
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->finished.wait_for(lock, limit, [&] { return pending->done; }))
        return {};
    return std::move(pending->addresses);
}

}  // namespace vellicord

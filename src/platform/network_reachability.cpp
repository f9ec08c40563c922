#include "platform/network_reachability.hpp"

#include <netinet/in.h>

#include <algorithm>

#include "platform/host_lookup.hpp"
#include "platform/icmp_echo.hpp"
#include "platform/tcp_knock.hpp"

namespace vellicord {
namespace {

// Enough to get past one dead address of a host that has several.
constexpr std::size_t kAddressesProbed = 3;
const std::vector<std::uint16_t> kWebPorts = {443, 80};

}  // namespace

bool NetworkReachability::IsReachable(const std::string& destination) {
    auto addresses = LookupHost(destination, AF_UNSPEC, lookupLimit_);
    addresses.resize(std::min(addresses.size(), kAddressesProbed));
    const auto deadline = std::chrono::steady_clock::now() + probeLimit_;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Each address gets its share of what is left, so a silent first one
        // cannot use up the time of the others.
        const auto now = std::chrono::steady_clock::now();
        const auto share = (deadline - now) / static_cast<long>(addresses.size() - i);
        const auto until = now + share;
        const auto echoed = IcmpEchoAnswers(addresses[i], until);
        if (echoed ? *echoed : TcpAnswers(addresses[i], kWebPorts, until))
            return true;
    }
    return false;
}

}  // namespace vellicord

/*
 * Resolves a host name to the text of its first IPv4 address, or to an empty string when the
 * lookup finds none within the limit.
 */
#include "platform/system_resolver.hpp"

#include <netinet/in.h>

#include "platform/host_lookup.hpp"

namespace vellicord {

std::string SystemResolver::LookupAddress(const std::string& host) {
    const auto addresses = LookupHost(host, AF_INET, limit_);
    return addresses.empty() ? std::string() : addresses.front().Text();
}

}  // namespace vellicord

#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/host_lookup.hpp"

namespace vellicord {

// True when the host at `address` accepts or refuses a TCP connection on any
// of `ports` before `deadline`: a refusal proves the host answers as well as
// an accepted connection does. The ports are tried at the same time.
bool TcpAnswers(const SocketAddress& address, const std::vector<std::uint16_t>& ports,
                std::chrono::steady_clock::time_point deadline);

}  // namespace vellicord

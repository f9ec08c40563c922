#pragma once

#include <cstdint>
#include <string>

namespace vellicord {

// A byte counter of a network interface as the kernel keeps it under
// /sys/class/net/IF/statistics (counter "rx_bytes" or "tx_bytes"), as seen
// from this process's network namespace; 0 when it cannot be read.
std::int64_t InterfaceByteCounter(const std::string& interfaceName, const std::string& counter);

}  // namespace vellicord

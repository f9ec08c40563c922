#include "platform/interface_statistics.hpp"

#include <fstream>

namespace vellicord {

std::int64_t InterfaceByteCounter(const std::string& interfaceName, const std::string& counter) {
    // The name comes from NetworkManager; still, never let it walk out of the folder.
    if (interfaceName.empty() || interfaceName == "." || interfaceName == ".." ||
        interfaceName.find('/') != std::string::npos)
        return 0;
    std::ifstream file("/sys/class/net/" + interfaceName + "/statistics/" + counter);
    std::int64_t value = 0;
    if (!(file >> value) || value < 0)
        return 0;
    return value;
}

}  // namespace vellicord

/*
 * Reads the host name into a zeroed buffer, one byte short so the text stays terminated; any
 * failure gives "".
 */
#include "platform/host_name.hpp"

#include <unistd.h>

#include <array>

namespace vellicord {

std::string HostName() {
    std::array<char, 256> buffer{};
    if (gethostname(buffer.data(), buffer.size() - 1) != 0)
        return {};
    return buffer.data();
}

}  // namespace vellicord

#pragma once

#include <string>

namespace vellicord::testing {

// The path of a helper server's script in tests/integration/servers.
inline std::string ServerScript(const std::string& name) {
    return std::string(VELLICORD_SOURCE_DIR) + "/tests/integration/servers/" + name;
}

}  // namespace vellicord::testing

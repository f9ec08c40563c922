#pragma once

#include <string>

namespace vellicord {

// This computer's name on the network: its host name, "" when the system
// does not tell.
std::string HostName();

}  // namespace vellicord

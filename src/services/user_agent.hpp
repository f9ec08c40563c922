#pragma once

#include <string>

namespace vellicord {

// "Vellicord - Vellicord - 1.0": the client name the update protocols ask for.
std::string UserAgent();

}  // namespace vellicord

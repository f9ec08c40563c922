#pragma once

#include <string>

namespace vellicord {

inline constexpr int kMajorVersion = 1;
inline constexpr int kMinorVersion = 0;
inline constexpr const char* kProductName = "Vellicord";

// "Vellicord v1.0": the window caption and the start of the start and stop lines.
inline std::string ProductCaption() {
    return std::string(kProductName) + " v" + std::to_string(kMajorVersion) + "." +
           std::to_string(kMinorVersion);
}

}  // namespace vellicord

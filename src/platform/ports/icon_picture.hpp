#pragma once

#include <cstdint>

namespace vellicord {

// The pictures the program shows as its tray and window icon. The value is
// the picture's handle as a notification record carries it; 0 is no picture.
enum class IconPicture : std::uint32_t {
    None = 0,
    LineUp = 1,
    LineDown = 2,
};

}  // namespace vellicord

#pragma once

#include <cstdint>

namespace vellicord {

// What the tray control tells its host about mouse actions on the icon.
// `Button` is 1 for the left button and 2 for the right one.
class TrayAreaEvents {
  public:
    static constexpr std::int16_t kLeftButton = 1;
    static constexpr std::int16_t kRightButton = 2;

    virtual ~TrayAreaEvents() = default;
    virtual void MouseMove() {}
    virtual void MouseDown(std::int16_t /*Button*/) {}
    virtual void MouseUp(std::int16_t /*Button*/) {}
    virtual void DblClick() {}
};

}  // namespace vellicord

#pragma once

#include "platform/ports/notify_icon_shell.hpp"

namespace vellicord {

// The notification area of a program without a desktop: there is none, so
// every call is refused and no mouse action ever comes.
class AbsentNotificationArea : public NotifyIconShell {
  public:
    std::uint32_t WindowHandle() const override { return 0; }
    void SetEvents(NotifyIconEvents*) override {}
    bool Add(const NotifyIconData&) override { return false; }
    bool Modify(const NotifyIconData&) override { return false; }
    bool Delete(const NotifyIconData&) override { return false; }
};

}  // namespace vellicord

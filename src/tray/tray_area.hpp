#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ports/icon_picture.hpp"
#include "platform/ports/notify_icon_shell.hpp"
#include "tray/tray_area_events.hpp"

namespace vellicord {

// The tray control: owns one icon in the notification area and keeps the
// shell's record of it. The host sets Icon, ToolTip and Visible and hears of
// mouse actions through TrayAreaEvents; it never talks to the shell itself.
// It starts as loaded: no picture, no tooltip, not visible, no shell call.
class TrayArea : private NotifyIconEvents {
  public:
    // A number in [0, 1); every add draws one for the icon's identifier.
    using RandomSource = std::function<double()>;
    static RandomSource DefaultRandomSource();

    TrayArea(NotifyIconShell& shell, RandomSource random);
    ~TrayArea() override;
    TrayArea(const TrayArea&) = delete;
    TrayArea& operator=(const TrayArea&) = delete;

    void SetEvents(TrayAreaEvents* events) { events_ = events; }

    IconPicture Icon() const { return icon_; }
    // No picture (IconPicture::None) hides the icon.
    void SetIcon(IconPicture New_Icon);

    const std::string& ToolTip() const { return toolTip_; }
    void SetToolTip(std::string_view New_ToolTip);

    bool Visible() const { return visible_; }
    void SetVisible(bool New_Visible);

  private:
    void ShellMessage(std::uint32_t message) override;
    void AddIcon();
    std::uint32_t DrawIdentifier();
    // Removes the icon whatever the stored flag says, so none is left behind.
    void UserControl_Terminate();

    NotifyIconShell& shell_;
    RandomSource random_;
    TrayAreaEvents* events_ = nullptr;
    NotifyIconData record_;
    IconPicture icon_ = IconPicture::None;
    std::string toolTip_;
    bool visible_ = false;
};

}  // namespace vellicord

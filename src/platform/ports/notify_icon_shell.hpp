#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ports/icon_picture.hpp"

namespace vellicord {

namespace notify_icon {
// Which fields of a record a call uses.
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

inline constexpr std::uint32_t kRecordSize = 88;
// The tip field holds 64 characters including the terminating NUL.
inline constexpr std::size_t kTipCharacters = 64;

// Mouse messages the shell reports for the icon.
inline constexpr std::uint32_t WM_MOUSEMOVE = 512;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 513;
inline constexpr std::uint32_t WM_LBUTTONUP = 514;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 515;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 516;
inline constexpr std::uint32_t WM_RBUTTONUP = 517;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 518;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 519;
inline constexpr std::uint32_t WM_MBUTTONUP = 520;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 521;
}  // namespace notify_icon

// One notification-area record: every call to the shell passes the whole of it.
struct NotifyIconData {
    std::uint32_t cbSize = notify_icon::kRecordSize;
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    IconPicture hIcon = IconPicture::None;
    // UTF-8 text of at most kTipCharacters - 1 characters (the NUL is implied).
    std::string szTip;

    bool operator==(const NotifyIconData&) const = default;
};

// Where the shell reports mouse actions on an icon that was added with
// NIF_MESSAGE: the mouse message number (WM_LBUTTONDOWN, ...).
class NotifyIconEvents {
  public:
    virtual ~NotifyIconEvents() = default;
    virtual void ShellMessage(std::uint32_t message) = 0;
};

// The desktop's notification area (system tray). Each call answers whether
// the shell accepted it; a modify or delete for an icon that is not there is
// refused.
class NotifyIconShell {
  public:
    virtual ~NotifyIconShell() = default;

    // The window that receives the icon's mouse messages; records carry it.
    virtual std::uint32_t WindowHandle() const = 0;
    virtual void SetEvents(NotifyIconEvents* events) = 0;

    virtual bool Add(const NotifyIconData& record) = 0;
    virtual bool Modify(const NotifyIconData& record) = 0;
    virtual bool Delete(const NotifyIconData& record) = 0;
};

}  // namespace vellicord

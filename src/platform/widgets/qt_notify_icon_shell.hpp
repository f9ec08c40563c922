#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/ports/notify_icon_shell.hpp"

namespace vellicord {

// The notification area through QSystemTrayIcon: one icon, shown while a
// record is added. Without a tray host at the start the icon stays pending
// and docks when a host appears. Needs a QApplication.
class QtNotifyIconShell : public QObject, public NotifyIconShell {
    Q_OBJECT

  public:
    explicit QtNotifyIconShell(QObject* parent = nullptr);

    std::uint32_t WindowHandle() const override { return kWindowHandle; }
    void SetEvents(NotifyIconEvents* events) override { events_ = events; }

    bool Add(const NotifyIconData& record) override;
    bool Modify(const NotifyIconData& record) override;
    bool Delete(const NotifyIconData& record) override;

    // The menu the icon offers on a right click (or the host's menu gesture).
    void SetContextMenu(QMenu* menu);
    // Whether a notification area is there to show the icon.
    bool HostPresent() const;

    // The icon Qt shows: its place on the screen, its tooltip, its signals.
    QSystemTrayIcon& TrayIcon() { return trayIcon_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // One icon per shell; records only have to name this one.
    static constexpr std::uint32_t kWindowHandle = 1;

    bool IsOwn(const NotifyIconData& record) const;
    bool IsShown(const NotifyIconData& record) const;
    void ShowPicture(IconPicture picture);
    void ShowTip(const QString& tip);
    void Activated(QSystemTrayIcon::ActivationReason reason);
    bool HostDrawsIcon() const;
    void Deliver(std::initializer_list<std::uint32_t> messages);

    QSystemTrayIcon trayIcon_;
    NotifyIconEvents* events_ = nullptr;
    // The identifier of the icon while it is in the notification area.
    std::optional<std::uint32_t> shownId_;
    bool reportsMessages_ = false;
    IconPicture picture_ = IconPicture::None;
};

}  // namespace vellicord

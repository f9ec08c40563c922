#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "platform/ports/desktop_notifier.hpp"

namespace vellicord {

// Desktop notifications through the notification service of the session
// (org.freedesktop.Notifications) on `bus`. No call waits for its reply: the
// service's number for the notification Show put up arrives later, and an
// Update that comes first goes out when it has come. Without a notification
// service nothing shows and nothing is reported.
class DesktopNotification : public DesktopNotifier {
  public:
    explicit DesktopNotification(QDBusConnection bus) : bus_(std::move(bus)) {}

    void Show(const DesktopNotice& notice) override;
    void Update(const DesktopNotice& notice) override;

    // A notification of its own for a text whose first line (lines end in
    // CR LF) is its summary, the rest its body.
    void ShowText(const QString& text);

  private:
    // Sends Notify in place of notification `replaces` (0: a new one) and,
    // for the notification of `generation`, notes the number it gets.
    void Notify(const DesktopNotice& notice, std::uint32_t replaces, std::uint64_t generation);
    void Noted(std::uint64_t generation, std::uint32_t id);

    QDBusConnection bus_;
    // Counts the Shows: a reply for an older notification changes nothing.
    std::uint64_t generation_ = 0;
    // The service's number for the notification Show put up last; 0 while
    // unknown.
    std::uint32_t id_ = 0;
    bool awaitingId_ = false;
    // The latest Update made while the number was awaited.
    std::optional<DesktopNotice> pendingUpdate_;
    // Owns the reply watchers, so that none outlives this object.
    QObject replies_;
};

}  // namespace vellicord

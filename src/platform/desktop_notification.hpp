#pragma once

#include <QDBusConnection>
#include <QString>

namespace vellicord {

// A desktop notification (org.freedesktop.Notifications) on `bus`: the
// text's first line (lines end in CR LF) is its summary, the rest its body.
// It waits for no reply; without a notification service nothing shows and
// nothing is reported.
class DesktopNotification {
  public:
    explicit DesktopNotification(QDBusConnection bus) : bus_(std::move(bus)) {}

    void Show(const QString& text);

  private:
    QDBusConnection bus_;
};

}  // namespace vellicord

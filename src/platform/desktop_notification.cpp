#include "platform/desktop_notification.hpp"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "monitor/product_version.hpp"

namespace vellicord {

void DesktopNotification::Show(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString summary = lines.takeFirst();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QString::fromLatin1(kProductName) << 0u << QStringLiteral("network-offline") << summary
         << lines.join(QLatin1Char('\n')) << QStringList() << QVariantMap()
         << static_cast<qint32>(-1);
    bus_.send(call);
}

}  // namespace vellicord

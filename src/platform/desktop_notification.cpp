/*
 * Posts notifications as Notify calls on the D-Bus connection. Show starts a new generation and
 * asks for a fresh notification, whose number arrives later through Noted. Update replaces that
 * notification by number, but while a reply is awaited it only keeps the latest notice, which
 * Noted sends once the number comes. Replies from older generations are dropped, so a late answer
 * cannot redirect updates.
 */
#include "platform/desktop_notification.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include "monitor/product_version.hpp"

namespace vellicord {

namespace {

// The service's default time on screen.
constexpr qint32 kServerTimeout = -1;
// Longest wait for the number of a notification.
constexpr int kReplyLimitMilliseconds = 10000;

QDBusMessage NotifyCall(const QString& summary, const QString& body, const QString& icon,
                        std::uint32_t replaces, const QVariantMap& hints) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow Notify's order: application name, number to replace, icon, summary,
    // body, actions (none), hints and timeout.
    call << QString::fromLatin1(kProductName) << static_cast<uint>(replaces) << icon << summary
         << body << QStringList() << hints << kServerTimeout;
    return call;
}

}  // namespace

void DesktopNotification::ShowText(const QString& text) {
    // "Lost\r\nRetry\r\nSoon" gives summary Lost and a two-line body joined by LF; text without CR
    // LF is all summary.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString summary = lines.takeFirst();
    // This is sent without awaiting a reply and leaves id_ and the generation alone, so it never
    // replaces Show's notification.
    bus_.send(NotifyCall(summary, lines.join(QLatin1Char('\n')), QStringLiteral("network-offline"),
                         0, {}));
}

void DesktopNotification::Show(const DesktopNotice& notice) {
    ++generation_;
    id_ = 0;
    awaitingId_ = true;
    pendingUpdate_.reset();
    Notify(notice, 0, generation_);
}

void DesktopNotification::Update(const DesktopNotice& notice) {
    if (awaitingId_) {
        pendingUpdate_ = notice;
        return;
    }
    // Each Update awaits its own reply, so updates go out one at a time and the number is
    // refreshed from each reply.
    awaitingId_ = true;
    Notify(notice, id_, generation_);
}

void DesktopNotification::Notify(const DesktopNotice& notice, std::uint32_t replaces,
                                 std::uint64_t generation) {
    const bool lineUp = notice.picture == DesktopNotice::Picture::LineUp;
    const QVariantMap hints{
        {QStringLiteral("category"),
         lineUp ? QStringLiteral("network.connected") : QStringLiteral("network.disconnected")},
        {QStringLiteral("desktop-entry"), QStringLiteral("vellicord")}};
    const QDBusMessage call =
        NotifyCall(QString::fromStdString(notice.summary), QString::fromStdString(notice.body),
                   lineUp ? QStringLiteral("network-idle") : QStringLiteral("network-offline"),
                   replaces, hints);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReplyLimitMilliseconds));
    watcher->setParent(&replies_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &replies_,
                     [this, watcher, generation] {
                         const QDBusPendingReply<uint> reply = *watcher;
                         // A failed or timed-out call yields 0, so the next Update asks for a new
                         // notification instead of replacing one.
                         Noted(generation, reply.isValid() ? reply.value() : 0);
                         watcher->deleteLater();
                     });
}

void DesktopNotification::Noted(std::uint64_t generation, std::uint32_t id) {
    if (generation != generation_)
        return;
    id_ = id;
    awaitingId_ = false;
    if (pendingUpdate_) {
        const DesktopNotice notice = *pendingUpdate_;
        pendingUpdate_.reset();
        Update(notice);
    }
}

}  // namespace vellicord

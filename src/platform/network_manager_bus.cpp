/*
 * Wraps one D-Bus connection for calls to NetworkManager. Call sends a method call and blocks for
 * at most `limit_`. Property reads one value through the Properties interface's Get, and Answers
 * reads the manager's Version to tell whether the service responds.
 */
#include "platform/network_manager_bus.hpp"

#include <QDBusVariant>

namespace vellicord::nm {

Bus::Bus(QDBusConnection connection, std::chrono::milliseconds limit)
    : connection_(std::move(connection)), limit_(limit) {}

QDBusMessage Bus::Call(const QString& path, const QString& interface, const QString& method,
                       const QList<QVariant>& arguments) const {
    auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // The limit is passed to Qt in milliseconds as an int.
    return connection_.call(message, QDBus::Block, static_cast<int>(limit_.count()));
}

std::optional<QVariant> Bus::Property(const QString& path, const QString& interface,
                                      const QString& name) const {
    const auto reply = Call(path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
    // An error reply, including a timeout, gives no value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get returns its value wrapped in a QDBusVariant, which is unwrapped here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool Bus::Answers() const {
    return Connected() &&
           Property(kManagerPath, kManagerInterface, QStringLiteral("Version")).has_value();
}

}  // namespace vellicord::nm

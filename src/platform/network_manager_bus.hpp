#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

namespace vellicord::nm {

inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
inline const QString kManagerInterface = kService;
inline const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
inline const QString kProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
inline const QString kActiveInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kIp4ConfigInterface =
    QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls on NetworkManager's objects over one bus, each bounded by a time limit
// so that a hung service cannot freeze the program. The calls block without
// running the event loop, so no signal is handled in the middle of one.
class Bus {
  public:
    Bus(QDBusConnection connection, std::chrono::milliseconds limit);

    QDBusConnection& Connection() { return connection_; }
    bool Connected() const { return connection_.isConnected(); }

    // The reply, or an error message (also when the time limit ran out).
    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments = {}) const;
    // A property's value; nothing when it cannot be read.
    std::optional<QVariant> Property(const QString& path, const QString& interface,
                                     const QString& name) const;
    // True when NetworkManager answers on this bus.
    bool Answers() const;

  private:
    QDBusConnection connection_;
    std::chrono::milliseconds limit_;
};

}  // namespace vellicord::nm

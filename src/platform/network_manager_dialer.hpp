#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/network_manager_bus.hpp"
#include "platform/network_manager_link.hpp"
#include "platform/network_manager_phone_book.hpp"
#include "platform/ports/dialer.hpp"

class QDBusServiceWatcher;

namespace vellicord {

// Why NetworkManagerDialer::Dial() refused at once.
namespace dial_refusal {
inline constexpr int NetworkManagerAbsent = 1;
inline constexpr int NoSuchProfile = 2;
inline constexpr int NoSuitableDevice = 3;
inline constexpr int PermissionRefused = 4;
inline constexpr int ActivationRefused = 5;
inline constexpr int AlreadyActive = 6;
}  // namespace dial_refusal

// How long NetworkManagerDialer waits.
struct NetworkManagerLimits {
    // Each D-Bus call.
    std::chrono::milliseconds call{std::chrono::seconds(5)};
    // An activation that NetworkManager does not finish is given up after this.
    std::chrono::milliseconds activation{std::chrono::minutes(3)};
};

// The dialer on NetworkManager: the phone book is the saved connection
// profiles, dialling activates the profile named EntryName, and the link's
// state follows that profile's active connection and its device. Byte counters
// come from /sys/class/net, so they are those of this process's network
// namespace, which is NetworkManager's on any ordinary system.
//
// It holds the port's one-outcome rule on every path: an activation of the
// entry's profile, dialled here or started by anyone else (NetworkManager's
// own autoconnect, nmcli, an applet), ends in one Connect, Error or
// ConnectFailed; when NetworkManager leaves the bus it ends in ConnectFailed;
// one given up after `activation` ends in Error 1000 and never also in a late
// Connect; a hang-up NetworkManager refuses leaves the state it reads back.
// NetworkManager may start after the program, stop and come back: the phone
// book is read again each time it appears.
//
// StartupOptionA and StartupOptionB are accepted and have no effect here.
class NetworkManagerDialer : public QObject, public Dialer {
    Q_OBJECT

  public:
    explicit NetworkManagerDialer(QDBusConnection connection = QDBusConnection::systemBus(),
                                  NetworkManagerLimits limits = {});
    ~NetworkManagerDialer() override;

    // What Unavailable() says while NetworkManager is not on the bus.
    static constexpr const char* kNotRunning =
        "NetworkManager is not running; waiting for it to start";

    void SetEvents(DialerEvents* events) override { events_ = events; }

    std::string EntryName() const override { return entryName_; }
    void SetEntryName(const std::string& name) override;
    int EntryCount() const override;
    std::string Entry(int index) const override;
    std::string Unavailable() const override;

    bool Connected() const override;
    int ConnectionState() const override { return tracker_.State(); }
    int Dial() override;
    void HangUp() override;

    std::string IPAddress() const override;
    std::int64_t BytesReceived() const override;
    std::int64_t BytesSent() const override;

    void SetHangUpOnClose(bool hangUp) override { hangUpOnClose_ = hangUp; }
    void SetStartupOptionA(bool) override {}
    void SetStartupOptionB(bool) override {}

  private slots:
    void OnActiveStateChanged(uint state, uint reason, const QDBusMessage& message);
    void OnDeviceStateChanged(uint newState, uint oldState, uint reason,
                              const QDBusMessage& message);
    void OnManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);

  private:
    struct Active {
        QString path;
        QString device;
        std::uint32_t activeState = 0;
        std::uint32_t deviceState = 0;
    };

    void SubscribeToSignals();
    void OnServiceRegistered();
    void OnServiceUnregistered();
    int RefusalFor(const QDBusMessage& reply) const;
    std::optional<Active> FindActive() const;
    std::optional<Active> Describe(const QString& activePath) const;
    void Follow(const Active& active, bool announce);
    void Forget();
    void LearnInterface();
    QDBusMessage Deactivate();
    void EndActive(bool hangingUp);
    void Reread();
    void OnActivationLimit();
    void Deliver(std::vector<nm::LinkEvent> events);
    void Raise(const nm::LinkEvent& event);

    nm::Bus bus_;
    nm::PhoneBook phoneBook_;
    NetworkManagerLimits limits_;
    QDBusServiceWatcher* watcher_;
    QTimer activationTimer_;
    DialerEvents* events_ = nullptr;
    nm::LinkTracker tracker_;
    std::string entryName_;
    QString activePath_;
    QString devicePath_;
    std::string interface_;
    bool hangUpOnClose_ = false;
    // NetworkManager owns its name on the bus.
    bool running_ = false;
};

}  // namespace vellicord

/*
 * Dials one NetworkManager connection profile, picked by entry name, follows it and reports its
 * progress to an owner as link events. Dial asks the service to activate the profile, records the
 * active connection's path and its first device's path, and starts the activation timer. D-Bus
 * signals from every active connection and device are filtered by those two paths and passed to
 * nm::LinkTracker. The tracker's event lists are queued by Deliver and handed to `events_` by
 * Raise. Forget clears `activePath_`, `devicePath_` and `interface_` together and stops the timer,
 * and a service watcher reloads or clears the phone book as the service comes and goes.
 */
#include "platform/network_manager_dialer.hpp"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include "platform/interface_statistics.hpp"

namespace vellicord {

namespace {

// Both Deactivated and Unknown count as over, and each caller forgets the paths after either one.
bool Finished(std::uint32_t activeState) {
    return activeState == nm::active_state::Deactivated || activeState == nm::active_state::Unknown;
}

QString ObjectPathOf(const std::optional<QVariant>& value) {
    return value ? value->value<QDBusObjectPath>().path() : QString();
}

QList<QDBusObjectPath> ObjectPathsOf(const QVariant& value) {
    return qdbus_cast<QList<QDBusObjectPath>>(value);
}

// Reread uses these names to tell a call that got no answer, whose state stays unknown, from one
// that failed because the connection is gone. Both Timeout and TimedOut are accepted.
bool NoAnswer(const QDBusMessage& reply) {
    const auto name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

}  // namespace

NetworkManagerDialer::NetworkManagerDialer(QDBusConnection connection, NetworkManagerLimits limits)
    : bus_(std::move(connection), limits.call),
      phoneBook_(bus_),
      limits_(limits),
      watcher_(new QDBusServiceWatcher(nm::kService, bus_.Connection(),
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &NetworkManagerDialer::OnServiceRegistered);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &NetworkManagerDialer::OnServiceUnregistered);
    // The watcher only reports changes, so the service's presence is read once here. A null bus
    // interface counts as the service not running.
    running_ = bus_.Connection().interface() != nullptr &&
               bus_.Connection().interface()->isServiceRegistered(nm::kService).value();
    // This single-shot timer bounds one activation. Dial starts it, and reaching Activated or
    // calling Forget stops it.
    activationTimer_.setSingleShot(true);
    connect(&activationTimer_, &QTimer::timeout, this, &NetworkManagerDialer::OnActivationLimit);
    SubscribeToSignals();
}

// With `hangUpOnClose_` set, a followed connection is deactivated on destruction. The reply is
// ignored and no events are sent.
NetworkManagerDialer::~NetworkManagerDialer() {
    if (hangUpOnClose_ && !activePath_.isEmpty())
        Deactivate();
}

std::string NetworkManagerDialer::Unavailable() const {
    // An empty string means the service is available.
    return running_ ? std::string() : std::string(kNotRunning);
}

void NetworkManagerDialer::SubscribeToSignals() {
    auto& connection = bus_.Connection();
    // Every active connection and device: the one of interest is picked by path,
    // since its path is known only once NetworkManager has answered.
    connection.connect(nm::kService, QString(), nm::kActiveInterface,
                       QStringLiteral("StateChanged"), this,
                       SLOT(OnActiveStateChanged(uint, uint, QDBusMessage)));
    // Device signals are filtered by `devicePath_` in the same way.
    connection.connect(nm::kService, QString(), nm::kDeviceInterface,
                       QStringLiteral("StateChanged"), this,
                       SLOT(OnDeviceStateChanged(uint, uint, uint, QDBusMessage)));
    // This signal reveals connections that were activated outside the dialer.
    connection.connect(nm::kService, nm::kManagerPath, nm::kPropertiesInterface,
                       QStringLiteral("PropertiesChanged"), this,
                       SLOT(OnManagerPropertiesChanged(QString, QVariantMap, QStringList)));
}

void NetworkManagerDialer::SetEntryName(const std::string& name) {
    if (name == entryName_)
        return;
    entryName_ = name;
    // A dial in progress keeps its link until its outcome is told.
    if (tracker_.OutcomePending())
        return;
    // The dialer drops the old paths, resets the tracker and quietly adopts an active connection
    // of the new profile. The tracker learns its state, but no events are delivered.
    Forget();
    tracker_ = nm::LinkTracker();
    if (auto active = FindActive())
        Follow(*active, false);
}

int NetworkManagerDialer::EntryCount() const {
    return static_cast<int>(phoneBook_.Entries().size());
}

std::string NetworkManagerDialer::Entry(int index) const {
    const auto& entries = phoneBook_.Entries();
    // An index out of range gives an empty name.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return {};
    return entries[static_cast<std::size_t>(index)];
}

bool NetworkManagerDialer::Connected() const {
    return tracker_.State() == connection_state::Connected;
}

// Returns 0 on success or a dial_refusal code. A dial is refused whenever the tracker is in any
// state other than NoConnection.
int NetworkManagerDialer::Dial() {
    if (tracker_.State() != connection_state::NoConnection)
        return dial_refusal::AlreadyActive;
    if (!bus_.Connected())
        return dial_refusal::NetworkManagerAbsent;
    auto profile = phoneBook_.PathOf(entryName_);
    // The phone book is reloaded once, since a profile may have been added after it was last read.
    if (profile.isEmpty()) {
        phoneBook_.Reload();
        profile = phoneBook_.PathOf(entryName_);
    }
    // Answers tells a service that is missing apart from a profile that does not exist.
    if (profile.isEmpty())
        return bus_.Answers() ? dial_refusal::NoSuchProfile : dial_refusal::NetworkManagerAbsent;

    // "/" is passed for both the device and the specific object, which leaves the choice to
    // NetworkManager.
    const QDBusObjectPath any(QStringLiteral("/"));
    const auto reply =
        bus_.Call(nm::kManagerPath, nm::kManagerInterface, QStringLiteral("ActivateConnection"),
                  {QVariant::fromValue(QDBusObjectPath(profile)), QVariant::fromValue(any),
                   QVariant::fromValue(any)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return RefusalFor(reply);

    // Leftover paths are cleared only once the activation has been accepted.
    Forget();
    activePath_ = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    const auto devices =
        bus_.Property(activePath_, nm::kActiveInterface, QStringLiteral("Devices"));
    // Only the first device is followed. With no device, `devicePath_` stays empty and every
    // device signal is ignored.
    if (devices && !ObjectPathsOf(*devices).isEmpty())
        devicePath_ = ObjectPathsOf(*devices).constFirst().path();
    Deliver(tracker_.Dialed());
    activationTimer_.start(limits_.activation);
    return 0;
}

// For example, AccessDenied maps to PermissionRefused, and NoReply maps to NetworkManagerAbsent.
// Any error name not listed maps to ActivationRefused.
int NetworkManagerDialer::RefusalFor(const QDBusMessage& reply) const {
    const auto name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.NetworkManager.UnknownConnection"))
        return dial_refusal::NoSuchProfile;
    if (name == QLatin1String("org.freedesktop.NetworkManager.UnknownDevice"))
        return dial_refusal::NoSuitableDevice;
    if (name == QLatin1String("org.freedesktop.NetworkManager.PermissionDenied") ||
        name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return dial_refusal::PermissionRefused;
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return dial_refusal::NetworkManagerAbsent;
    return dial_refusal::ActivationRefused;
}

void NetworkManagerDialer::HangUp() {
    // When nothing is followed, there is nothing to take down.
    if (activePath_.isEmpty())
        return;
    EndActive(true);
}

// This is a blocking call that the destructor also uses.
QDBusMessage NetworkManagerDialer::Deactivate() {
    return bus_.Call(nm::kManagerPath, nm::kManagerInterface,
                     QStringLiteral("DeactivateConnection"),
                     {QVariant::fromValue(QDBusObjectPath(activePath_))});
}

// Asks NetworkManager to take the followed connection down. Only its answer
// says what happened: the link reads as going down only once the request was
// accepted, and a refused request leaves the state NetworkManager reports.
void NetworkManagerDialer::EndActive(bool hangingUp) {
    const auto reply = Deactivate();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        if (hangingUp)
            Deliver(tracker_.HangingUp());
        return;
    }
    // Already gone: no signal will say so any more.
    if (reply.errorName() == QLatin1String("org.freedesktop.NetworkManager.ConnectionNotActive")) {
        Deliver(tracker_.Vanished());
        Forget();
        return;
    }
    // For any other error the state is read again rather than assumed.
    Reread();
}

void NetworkManagerDialer::Reread() {
    // Call is used instead of Property so that an error without an answer can be told apart from
    // other errors.
    const auto reply = bus_.Call(activePath_, nm::kPropertiesInterface, QStringLiteral("Get"),
                                 {nm::kActiveInterface, QStringLiteral("State")});
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const auto state = reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
        // With no device path the device state is Unknown. A failed read of the device state gives
        // 0.
        const auto device = devicePath_.isEmpty() ? nm::device_state::Unknown
                                                  : bus_.Property(devicePath_, nm::kDeviceInterface,
                                                                  QStringLiteral("State"))
                                                        .value_or(QVariant(0u))
                                                        .toUInt();
        Deliver(tracker_.Reread(state, device));
        if (Finished(state))
            Forget();
        return;
    }
    // Without an answer nothing is known: the state stays as last reported,
    // and NetworkManager's signals (or its leaving the bus) tell the rest.
    if (NoAnswer(reply))
        return;
    // Any other error means the connection is gone.
    Deliver(tracker_.Vanished());
    Forget();
}

void NetworkManagerDialer::OnActivationLimit() {
    // The duration is truncated to whole seconds, so 90500 ms is reported as 90. Because the
    // GaveUp events already report the failure, EndActive(false) adds no HangingUp event.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(limits_.activation).count();
    Deliver(tracker_.GaveUp(static_cast<int>(seconds)));
    EndActive(false);
}

std::string NetworkManagerDialer::IPAddress() const {
    // Only a connected link has an address. The Ip4Config value "/" means the link has no
    // configuration.
    if (!Connected())
        return {};
    const auto config =
        ObjectPathOf(bus_.Property(activePath_, nm::kActiveInterface, QStringLiteral("Ip4Config")));
    if (config.isEmpty() || config == QLatin1String("/"))
        return {};
    const auto data = bus_.Property(config, nm::kIp4ConfigInterface, QStringLiteral("AddressData"));
    if (!data)
        return {};
    const auto addresses = qdbus_cast<QList<QVariantMap>>(*data);
    if (addresses.isEmpty())
        return {};
    // The address comes from the "address" key of the first AddressData entry.
    return addresses.constFirst().value(QStringLiteral("address")).toString().toStdString();
}

std::int64_t NetworkManagerDialer::BytesReceived() const {
    // The counters are read from the interface that LearnInterface found, and are 0 while not
    // connected.
    return Connected() ? InterfaceByteCounter(interface_, "rx_bytes") : 0;
}

std::int64_t NetworkManagerDialer::BytesSent() const {
    return Connected() ? InterfaceByteCounter(interface_, "tx_bytes") : 0;
}

void NetworkManagerDialer::OnActiveStateChanged(uint state, uint reason,
                                                const QDBusMessage& message) {
    // Signals from other active connections are ignored.
    if (activePath_.isEmpty() || message.path() != activePath_)
        return;
    Deliver(tracker_.ActiveChanged(state, reason));
    // Once Activated, the timer stops and the interface name is learned for the byte counters.
    if (state == nm::active_state::Activated) {
        activationTimer_.stop();
        LearnInterface();
    }
    if (Finished(state))
        Forget();
}

void NetworkManagerDialer::OnDeviceStateChanged(uint newState, uint oldState, uint reason,
                                                const QDBusMessage& message) {
    if (devicePath_.isEmpty() || message.path() != devicePath_)
        return;
    Deliver(tracker_.DeviceChanged(newState, oldState, reason));
}

void NetworkManagerDialer::OnManagerPropertiesChanged(const QString& interface,
                                                      const QVariantMap& changed,
                                                      const QStringList&) {
    const auto key = QStringLiteral("ActiveConnections");
    if (interface != nm::kManagerInterface || !changed.contains(key))
        return;
    const auto paths = ObjectPathsOf(changed.value(key));
    // When nothing is followed, the first listed connection of the entry's profile that is not
    // over is adopted and announced, so the owner sees a connection brought up elsewhere.
    if (activePath_.isEmpty()) {
        for (const auto& path : paths) {
            if (auto active = Describe(path.path())) {
                Follow(*active, true);
                return;
            }
        }
        return;
    }
    // The list may be older than the dial that made the followed connection, so
    // it counts as removed only when it no longer answers either.
    if (!paths.contains(QDBusObjectPath(activePath_)) &&
        !bus_.Property(activePath_, nm::kActiveInterface, QStringLiteral("State"))) {
        Deliver(tracker_.Vanished());
        Forget();
    }
}

// When the service appears, profiles are reloaded and an existing connection of the entry's
// profile is looked for.
void NetworkManagerDialer::OnServiceRegistered() {
    running_ = true;
    phoneBook_.Reload();
    if (activePath_.isEmpty()) {
        if (auto active = FindActive())
            Follow(*active, true);
    }
}

void NetworkManagerDialer::OnServiceUnregistered() {
    // When the service leaves, no further signal will arrive, so a followed connection is reported
    // as vanished.
    running_ = false;
    phoneBook_.Clear();
    if (!activePath_.isEmpty()) {
        Deliver(tracker_.Vanished());
        Forget();
    }
}

// Returns the first entry in ActiveConnections that Describe accepts.
std::optional<NetworkManagerDialer::Active> NetworkManagerDialer::FindActive() const {
    const auto paths =
        bus_.Property(nm::kManagerPath, nm::kManagerInterface, QStringLiteral("ActiveConnections"));
    if (!paths)
        return std::nullopt;
    for (const auto& path : ObjectPathsOf(*paths)) {
        if (auto active = Describe(path.path()))
            return active;
    }
    return std::nullopt;
}

// The active connection at `activePath` when it belongs to the entry's profile
// and is not over yet.
std::optional<NetworkManagerDialer::Active> NetworkManagerDialer::Describe(
    const QString& activePath) const {
    // An entry with no profile path matches no connection.
    const auto profile = phoneBook_.PathOf(entryName_);
    if (profile.isEmpty() || ObjectPathOf(bus_.Property(activePath, nm::kActiveInterface,
                                                        QStringLiteral("Connection"))) != profile)
        return std::nullopt;
    const auto state = bus_.Property(activePath, nm::kActiveInterface, QStringLiteral("State"));
    if (!state || Finished(state->toUInt()))
        return std::nullopt;
    // The device state stays Unknown until it can be read, and becomes 0 if the read fails.
    Active active{activePath, {}, state->toUInt(), nm::device_state::Unknown};
    const auto devices = bus_.Property(activePath, nm::kActiveInterface, QStringLiteral("Devices"));
    if (devices && !ObjectPathsOf(*devices).isEmpty()) {
        active.device = ObjectPathsOf(*devices).constFirst().path();
        active.deviceState =
            bus_.Property(active.device, nm::kDeviceInterface, QStringLiteral("State"))
                .value_or(QVariant(0u))
                .toUInt();
    }
    return active;
}

void NetworkManagerDialer::Follow(const Active& active, bool announce) {
    activePath_ = active.path;
    devicePath_ = active.device;
    // The tracker's state is updated in every case, but its events reach the owner only when
    // `announce` is true.
    auto events = tracker_.Follow(active.activeState, active.deviceState);
    if (Connected())
        LearnInterface();
    if (announce)
        Deliver(std::move(events));
}

// Forget leaves the tracker's state alone.
void NetworkManagerDialer::Forget() {
    activePath_.clear();
    devicePath_.clear();
    interface_.clear();
    activationTimer_.stop();
}

void NetworkManagerDialer::LearnInterface() {
    interface_.clear();
    if (devicePath_.isEmpty())
        return;
    // IpInterface is preferred over Interface, and the first name that is not empty is used. If
    // neither has a name, `interface_` stays empty.
    for (const auto* property : {"IpInterface", "Interface"}) {
        const auto name = bus_.Property(devicePath_, nm::kDeviceInterface, QLatin1String(property));
        if (name && !name->toString().isEmpty()) {
            interface_ = name->toString().toStdString();
            return;
        }
    }
}

// Events reach the owner from the event loop, in order, and never from inside
// a call the owner made; the owner's handlers may call back into the dialer.
void NetworkManagerDialer::Deliver(std::vector<nm::LinkEvent> events) {
    for (auto& event : events) {
        // Each event is moved into its own queued call, so the events keep their order.
        QMetaObject::invokeMethod(
            this, [this, event = std::move(event)] { Raise(event); }, Qt::QueuedConnection);
    }
}

void NetworkManagerDialer::Raise(const nm::LinkEvent& event) {
    // Without an owner, events are dropped.
    if (events_ == nullptr)
        return;
    switch (event.kind) {
        case nm::LinkEvent::Kind::Status:
            events_->Status(event.state);
            break;
        case nm::LinkEvent::Kind::Connect:
            events_->Connect();
            break;
        case nm::LinkEvent::Kind::Disconnect:
            events_->Disconnect();
            break;
        case nm::LinkEvent::Kind::Error:
            events_->Error(event.code, event.description);
            break;
        case nm::LinkEvent::Kind::ConnectFailed:
            events_->ConnectFailed();
            break;
    }
}

}  // namespace vellicord

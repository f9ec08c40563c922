/*
 * Keeps NetworkManager's saved profiles, read over D-Bus, and the phone book entries derived from
 * them. The constructor subscribes to profiles being added, removed or updated. Each of these
 * signals, and construction itself, runs Reload, which lists the profile paths, loads each
 * profile's settings and flags, and rebuilds the entries. PathOf maps an entry back to a profile's
 * object path.
 */
#include "platform/network_manager_phone_book.hpp"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace vellicord::nm {

namespace {

using ProfileSettings = QMap<QString, QVariantMap>;

std::string Text(const ProfileSettings& settings, const char* key) {
    return settings.value(QStringLiteral("connection"))
        .value(QLatin1String(key))
        .toString()
        .toStdString();
}

}  // namespace

PhoneBook::PhoneBook(Bus& bus) : bus_(bus) {
    auto& connection = bus_.Connection();
    connection.connect(kService, kSettingsPath, kSettingsInterface, QStringLiteral("NewConnection"),
                       this, SLOT(OnProfilesChanged()));
    connection.connect(kService, kSettingsPath, kSettingsInterface,
                       QStringLiteral("ConnectionRemoved"), this, SLOT(OnProfilesChanged()));
    // An empty path subscribes to Updated from every profile object, not from one in particular.
    connection.connect(kService, QString(), kProfileInterface, QStringLiteral("Updated"), this,
                       SLOT(OnProfilesChanged()));
    Reload();
}

void PhoneBook::Reload() {
    // Cleared first, so a failed or empty ListConnections leaves an empty phone book rather than
    // the old one.
    profiles_.clear();
    const auto reply =
        bus_.Call(kSettingsPath, kSettingsInterface, QStringLiteral("ListConnections"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
        for (const auto& path : paths) {
            // A profile whose settings cannot be read is left out rather than failing the whole
            // reload.
            if (auto profile = Load(path.path()))
                profiles_.push_back(std::move(*profile));
        }
    }
    entries_ = PhoneBookEntries(profiles_);
}

void PhoneBook::Clear() {
    profiles_.clear();
    entries_.clear();
}

QString PhoneBook::PathOf(const std::string& id) const {
    for (const auto& profile : profiles_) {
        // When several dialable profiles share an id, the first in ListConnections order wins.
        if (profile.id == id && Dialable(profile))
            return QString::fromStdString(profile.path);
    }
    return {};
}

void PhoneBook::OnProfilesChanged() {
    Reload();
}

std::optional<Profile> PhoneBook::Load(const QString& path) const {
    const auto reply = bus_.Call(path, kProfileInterface, QStringLiteral("GetSettings"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const auto settings = qdbus_cast<ProfileSettings>(reply.arguments().constFirst());
    Profile profile;
    profile.path = path.toStdString();
    profile.id = Text(settings, "id");
    profile.type = Text(settings, "type");
    profile.interfaceName = Text(settings, "interface-name");
    // Without a readable Flags property a profile counts as having no flags, so it stays dialable.
    profile.flags = bus_.Property(path, kProfileInterface, QStringLiteral("Flags"))
                        .value_or(QVariant(0u))
                        .toUInt();
    return profile;
}

}  // namespace vellicord::nm

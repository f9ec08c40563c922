#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <string>

#include "platform/desktop_notification.hpp"
#include "platform/ports/net_messenger.hpp"

namespace vellicord {

// True when `destination` names this computer (its host name, with or without
// the domain) or the user running the program; letter case does not matter.
bool IsThisComputerOrUser(const std::string& destination, const std::string& hostName,
                          const std::string& userName);

// Delivers a network message: a desktop notification on `bus` when it is for
// this computer or its user, otherwise a messenger-protocol message through
// `smbClient -M destination` fed the text on standard input. Neither waits:
// the notification needs no reply and the client runs on its own, stopped
// after `limit` or when the messenger goes, whichever comes first. Every
// failure (no notification service, no client, nobody answering) goes
// unreported.
class SystemNetMessenger : public NetMessenger {
  public:
    static constexpr std::chrono::seconds kDefaultLimit{30};

    explicit SystemNetMessenger(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QString smbClient = QStringLiteral("smbclient"),
                                std::chrono::milliseconds limit = kDefaultLimit);

    void Send(const std::string& destination, const std::string& text) override;
    bool ShowsHere(const std::string& destination) override;

  private:
    void SendOverSmb(const QString& destination, const QString& text);

    DesktopNotification notification_;
    QString smbClient_;
    std::chrono::milliseconds limit_;
    // Owns the clients still running, so that none outlives the messenger.
    QObject clients_;
};

}  // namespace vellicord

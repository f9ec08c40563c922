#include "platform/system_net_messenger.hpp"

#include <pwd.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cctype>

#include "monitor/product_version.hpp"

namespace vellicord {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string HostName() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string UserName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

}  // namespace

bool IsThisComputerOrUser(const std::string& destination, const std::string& hostName,
                          const std::string& userName) {
    if (destination.empty())
        return false;
    const std::string shortHost = hostName.substr(0, hostName.find('.'));
    return SameName(destination, hostName) || SameName(destination, shortHost) ||
           SameName(destination, userName);
}

SystemNetMessenger::SystemNetMessenger(QDBusConnection bus, QString smbClient,
                                       std::chrono::milliseconds limit)
    : bus_(std::move(bus)), smbClient_(std::move(smbClient)), limit_(limit) {}

void SystemNetMessenger::Send(const std::string& destination, const std::string& text) {
    const QString message = QString::fromStdString(text);
    if (IsThisComputerOrUser(destination, HostName(), UserName()))
        Notify(message);
    else if (!destination.empty())
        SendOverSmb(QString::fromStdString(destination), message);
}

// The first line is the notification's summary, the rest its body.
void SystemNetMessenger::Notify(const QString& text) {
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

void SystemNetMessenger::SendOverSmb(const QString& destination, const QString& text) {
    auto* process = new QProcess(&clients_);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The client turns each line feed into CR LF itself.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QObject::connect(process, &QProcess::started, process, [process, lines] {
        process->write(lines.toUtf8());
        process->closeWriteChannel();
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             process->deleteLater();
                     });
    // A host that never answers must not leave the client hanging about.
    QTimer::singleShot(limit_, process, [process] { process->kill(); });
    process->start(smbClient_,
                   {QStringLiteral("--no-pass"), QStringLiteral("--message=") + destination});
}

}  // namespace vellicord

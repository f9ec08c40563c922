/*
 * Routes a network message either to a desktop notification, when the destination names this host
 * or the effective user, or to an external SMB client that is started without waiting. The host
 * and user names are read afresh on every send. Each client process is a child of clients_ and
 * deletes itself when it finishes or fails to start. A timer kills it once limit_ has passed.
 */
#include "platform/system_net_messenger.hpp"

#include <pwd.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cctype>

namespace vellicord {

namespace {

// Compares byte by byte, ignoring case; the lambda takes unsigned char so tolower stays defined
// for bytes above 127.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string HostName() {
    // One byte is held back from gethostname, so the zero-filled buffer stays terminated even when
    // a long name is truncated.
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string UserName() {
    const passwd* entry = getpwuid(geteuid());
    // An effective user with no password entry yields an empty name, which can never match,
    // because an empty destination is rejected first.
    return entry ? entry->pw_name : "";
}

}  // namespace

bool IsThisComputerOrUser(const std::string& destination, const std::string& hostName,
                          const std::string& userName) {
    if (destination.empty())
        return false;
    // The short name is everything before the first dot: for host "desk.example.lan", a
    // destination of "DESK" matches. With no dot, find returns npos and substr keeps the whole
    // name.
    const std::string shortHost = hostName.substr(0, hostName.find('.'));
    return SameName(destination, hostName) || SameName(destination, shortHost) ||
           SameName(destination, userName);
}

SystemNetMessenger::SystemNetMessenger(QDBusConnection bus, QString smbClient,
                                       std::chrono::milliseconds limit)
    : notification_(std::move(bus)), smbClient_(std::move(smbClient)), limit_(limit) {}

void SystemNetMessenger::Send(const std::string& destination, const std::string& text) {
    const QString message = QString::fromStdString(text);
    // An empty destination is neither shown here nor sent.
    if (ShowsHere(destination))
        notification_.ShowText(message);
    else if (!destination.empty())
        SendOverSmb(QString::fromStdString(destination), message);
}

bool SystemNetMessenger::ShowsHere(const std::string& destination) {
    return IsThisComputerOrUser(destination, HostName(), UserName());
}

void SystemNetMessenger::SendOverSmb(const QString& destination, const QString& text) {
    auto* process = new QProcess(&clients_);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The client turns each line feed into CR LF itself.
    QString lines = text;
    // CR LF pairs are folded to LF first, so the client's own conversion does not produce CR CR
    // LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The text is written only once the process has started; closing the write channel then gives
    // the client its end of input.
    QObject::connect(process, &QProcess::started, process, [process, lines] {
        process->write(lines.toUtf8());
        process->closeWriteChannel();
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so it is deleted
                         // here instead.
                         if (error == QProcess::FailedToStart)
                             process->deleteLater();
                     });
    // A host that never answers must not leave the client hanging about.
    QTimer::singleShot(limit_, process, [process] { process->kill(); });
    process->start(smbClient_,
                   {QStringLiteral("--no-pass"), QStringLiteral("--message=") + destination});
}

}  // namespace vellicord

/*
 * Restarts or powers off this computer through logind's Manager interface on the given bus, with
 * each call blocking up to ten seconds. RequestRestart accepts only the local machine's name and
 * first asks the matching Can step, showing any refusal in the message box. It then sets a wall
 * message when one is given, and either schedules the shutdown or starts it at once.
 */
#include "platform/logind_system_restart.hpp"

#include <chrono>

#include "platform/host_name.hpp"

namespace vellicord {

namespace {

// Every call to logind gives up after this long.
constexpr int kCallLimitMilliseconds = 10000;

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Prefers the readable text and falls back to the error's D-Bus name when that text is empty.
QString ErrorText(const QDBusMessage& reply) {
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

}  // namespace

LogindSystemRestart::LogindSystemRestart(QDBusConnection bus, MessageBox& messageBox)
    : bus_(std::move(bus)), messageBox_(messageBox) {}

std::string LogindSystemRestart::LocalComputerName() {
    return HostName();
}

QDBusMessage LogindSystemRestart::CallManager(const QString& method,
                                              const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", method);
    call.setArguments(arguments);
    return bus_.call(call, QDBus::Block, kCallLimitMilliseconds);
}

bool LogindSystemRestart::MayShutDown(const QString& step) {
    const QDBusMessage reply = CallManager(step, {});
    QString failure;
    // A failed call shows its error text; any reply other than "yes", such as "no" or "challenge",
    // is shown as given, for instance "CanReboot Error: no".
    if (reply.type() != QDBusMessage::ReplyMessage)
        failure = ErrorText(reply);
    else if (reply.arguments().value(0).toString() != "yes")
        failure = reply.arguments().value(0).toString();
    if (failure.isEmpty())
        return true;
    messageBox_.Show((step + " Error: " + failure).toStdString(), MessageBoxButtons::Ok);
    return false;
}

bool LogindSystemRestart::RequestRestart(const std::string& machineName, bool /*force*/,
                                         bool reboot, bool adjustPrivilege, int timeoutSeconds,
                                         const std::string& message) {
    // A leading pair of backslashes is dropped, so "\\pc1" and "pc1" both match a host named PC1.
    const std::string name =
        machineName.rfind("\\\\", 0) == 0 ? machineName.substr(2) : machineName;
    if (!EqualsIgnoringCase(name, LocalComputerName()) || !adjustPrivilege)
        return false;
    if (!MayShutDown(reboot ? "CanReboot" : "CanPowerOff"))
        return false;
    // The wall message's outcome is not checked; the restart goes ahead either way.
    if (!message.empty())
        CallManager("SetWallMessage", {QString::fromStdString(message), true});
    QDBusMessage reply;
    if (timeoutSeconds > 0) {
        // logind is given the moment as microseconds of wall-clock time since the epoch: a timeout
        // of 30 seconds schedules the shutdown 30 seconds from now.
        const auto when = std::chrono::system_clock::now() + std::chrono::seconds(timeoutSeconds);
        const auto microseconds =
            std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch());
        reply = CallManager("ScheduleShutdown",
                            {reboot ? "reboot" : "poweroff",
                             QVariant::fromValue(static_cast<qulonglong>(microseconds.count()))});
    } else {
        reply = CallManager(reboot ? "Reboot" : "PowerOff", {false});
    }
    // Only a normal reply to the final call counts as success.
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace vellicord

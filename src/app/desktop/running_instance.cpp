/*
 * Offers a ShowWindow method on the D-Bus session bus. The first instance registers this object
 * under a fixed path and service name; a later start sends a blocking call there and counts only a
 * reply as success.
 */
#include "app/desktop/running_instance.hpp"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vellicord {
namespace {

const QString kService = QStringLiteral("net.vellicord.Vellicord");
const QString kPath = QStringLiteral("/net/vellicord/Vellicord");
constexpr int kAnswerMilliseconds = 3000;

}  // namespace

RunningInstance::RunningInstance(std::function<void()> showWindow)
    : showWindow_(std::move(showWindow)) {}

void RunningInstance::Serve() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // ExportScriptableSlots exports only slots marked Q_SCRIPTABLE, so ShowWindow is the one
    // method the bus can call here.
    bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
    bus.registerService(kService);
}

bool RunningInstance::AskToShowWindow() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage request =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowWindow"));
    // An error reply or no answer within 3000 ms gives a message type other than a reply, so both
    // read as false.
    return bus.call(request, QDBus::Block, kAnswerMilliseconds).type() ==
           QDBusMessage::ReplyMessage;
}

void RunningInstance::ShowWindow() {
    showWindow_();
}

}  // namespace vellicord

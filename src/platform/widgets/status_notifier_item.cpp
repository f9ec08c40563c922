/*
 * Puts one tray item of this process on the session bus. The constructor attaches a menu adaptor
 * and an item adaptor to two holder objects, exports both at fixed paths and claims a service name
 * built from the process id; the destructor undoes all three. Register does anything only when all
 * three steps succeeded. It then asks the watcher asynchronously and emits Registered when the
 * watcher answers without an error.
 */
#include "platform/widgets/status_notifier_item.hpp"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "platform/widgets/dbus_tray_types.hpp"

namespace vellicord {
namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Hosts watch this name to learn when the item is gone.
QString ServiceName() {
    // With a process id of 4242 the name reads org.kde.StatusNotifierItem-4242-1, so the name
    // differs from one running process to the next.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-1")
        .arg(QCoreApplication::applicationPid());
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, const QString& title, QMenu* menu,
                                       StatusNotifierRequests requests)
    : bus_(std::move(bus)), serviceName_(ServiceName()) {
    RegisterDBusTrayTypes();
    // Nothing here keeps the returned pointer; the adaptor is handed menuHolder_ as its parent.
    new DBusMenuAdaptor(&menuHolder_, menu);
    item_ = new StatusNotifierItemAdaptor(&itemHolder_, QCoreApplication::applicationName(), title,
                                          kMenuPath, std::move(requests));
    // The && chain stops at the first failure, so the service name is claimed only when both
    // objects are exported, and exported_ then gates Register.
    exported_ = bus_.registerObject(kMenuPath, &menuHolder_, QDBusConnection::ExportAdaptors) &&
                bus_.registerObject(kItemPath, &itemHolder_, QDBusConnection::ExportAdaptors) &&
                bus_.registerService(serviceName_);
}

StatusNotifierItem::~StatusNotifierItem() {
    // The name goes first, so hosts watching it see the item leave before its objects disappear
    // from the bus.
    bus_.unregisterService(serviceName_);
    bus_.unregisterObject(kItemPath);
    bus_.unregisterObject(kMenuPath);
}

// The answer comes later; the event loop goes on meanwhile.
void StatusNotifierItem::Register() {
    if (!exported_)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    // The watcher is a child of this object, so it goes with the item even if no reply ever comes;
    // otherwise the lambda frees it.
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                // An error reply emits nothing, and Register can be called again later.
                if (!call->isError())
                    emit Registered();
                call->deleteLater();
            });
}

}  // namespace vellicord

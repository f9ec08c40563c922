#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>

#include "platform/widgets/dbus_menu_adaptor.hpp"
#include "platform/widgets/status_notifier_item_adaptor.hpp"

namespace vellicord {

// An icon of our own on a StatusNotifierItem host, for when the host came
// after Qt had settled on an X tray: the item and its menu on the session bus
// under a name of this process, registered with the watcher. Gone with the
// object.
class StatusNotifierItem : public QObject {
    Q_OBJECT

  public:
    StatusNotifierItem(QDBusConnection bus, const QString& title, QMenu* menu,
                       StatusNotifierRequests requests);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Whether the item and its menu are on the bus.
    bool Exported() const { return exported_; }
    // Asks the watcher to hand the item to its hosts; again after a new watcher.
    void Register();

    void SetIcon(const QIcon& icon) { item_->SetIcon(icon); }
    void SetToolTip(const QString& text) { item_->SetToolTip(text); }

  signals:
    // The watcher has taken the item.
    void Registered();

  private:
    QDBusConnection bus_;
    QString serviceName_;
    QObject itemHolder_;
    QObject menuHolder_;
    StatusNotifierItemAdaptor* item_;
    bool exported_ = false;
};

}  // namespace vellicord

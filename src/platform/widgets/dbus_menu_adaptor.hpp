#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include "platform/widgets/dbus_tray_types.hpp"

namespace vellicord {

// Publishes a QMenu over com.canonical.dbusmenu, one level deep, for a
// StatusNotifierItem host to draw: a click the host reports triggers the
// menu's own QAction, so the commands keep one implementation. Changes of an
// action (its check mark) are announced. `holder` is the object exported on
// the bus.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

  public:
    DBusMenuAdaptor(QObject* holder, QMenu* menu);

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   vellicord::MenuLayoutItem& layout);
    vellicord::MenuItemPropertiesList GetGroupProperties(const QList<int>& ids,
                                                         const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const vellicord::MenuEvents& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

  signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemsPropertiesUpdated(const vellicord::MenuItemPropertiesList& updatedProps,
                                const vellicord::MenuItemRemovedPropertiesList& removedProps);

  private:
    // The menu itself is entry 0; its actions are 1, 2, ... in their order.
    QAction* ActionOf(int id) const;
    int IdOf(QAction* action) const;
    QVariantMap Properties(int id, const QStringList& names) const;
    bool Known(int id) const;
    void ActionChanged(QAction* action);

    QPointer<QMenu> menu_;
    QList<QAction*> actions_;
    QHash<QAction*, QVariantMap> announced_;
    uint revision_ = 1;
};

}  // namespace vellicord

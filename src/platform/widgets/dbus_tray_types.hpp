#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vellicord {

// The structures a StatusNotifierItem and its com.canonical.dbusmenu menu
// pass over D-Bus, with their marshalling.

// One picture size: width, height, and ARGB32 pixels in network byte order (iiay).
struct TrayPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using TrayPixmaps = QList<TrayPixmap>;

// The item's tooltip: icon name, pictures, title, body (sa(iiay)ss).
struct TrayToolTip {
    QString iconName;
    TrayPixmaps pixmaps;
    QString title;
    QString text;
};

// A menu entry with its properties and, below it, its entries ((ia{sv}av)).
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// An entry's properties without its children ((ia{sv})).
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// Properties an entry no longer has ((ias)).
struct MenuItemRemovedProperties {
    int id = 0;
    QStringList names;
};
using MenuItemRemovedPropertiesList = QList<MenuItemRemovedProperties>;

// One event of a group the host reports at once ((isvu)).
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemRemovedProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemRemovedProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event);

// Makes the types above known to QtDBus; call before exporting an object that uses them.
void RegisterDBusTrayTypes();

}  // namespace vellicord

Q_DECLARE_METATYPE(vellicord::TrayPixmap)
Q_DECLARE_METATYPE(vellicord::TrayToolTip)
Q_DECLARE_METATYPE(vellicord::MenuLayoutItem)
Q_DECLARE_METATYPE(vellicord::MenuItemProperties)
Q_DECLARE_METATYPE(vellicord::MenuItemRemovedProperties)
Q_DECLARE_METATYPE(vellicord::MenuEvent)

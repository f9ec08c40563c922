/*
 * Marshals the tray and menu structures to and from QtDBus arguments, and registers them with Qt's
 * meta-type system. Each structure is written as a D-Bus structure with its fields in signature
 * order. Each reader takes the fields in exactly its writer's order, so changing one without the
 * other breaks the wire format. A layout item nests its children recursively as variants.
 */
#include "platform/widgets/dbus_tray_types.hpp"

#include <QDBusMetaType>

namespace vellicord {

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap) {
    argument.beginStructure();
    // Width and height go as int32 and the pixels as a byte array, which gives (iiay).
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip) {
    argument.beginStructure();
    // The pixmap list is written through the TrayPixmap operator, as an array of (iiay).
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

// The children go as variants, each holding the same structure again.
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // The array is opened with the QDBusVariant element type, so an empty child list still has the
    // signature av.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // The children are cleared first, so reading into a reused item keeps no old entries.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // qdbus_cast decodes the variant's argument with this operator again, which recurses into
        // the child's own children.
        item.children.append(qdbus_cast<MenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item) {
    argument.beginStructure();
    // Written like a layout item without the children: (ia{sv}).
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemRemovedProperties& item) {
    argument.beginStructure();
    // names holds the property keys the entry no longer has.
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemRemovedProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event) {
    argument.beginStructure();
    // data goes as a variant and the timestamp as uint32, which gives (isvu).
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// QtDBus finds the types of a signal or slot by the name written there.
void RegisterDBusTrayTypes() {
    // These names must match, namespace included, the type names written in the adaptor's slot and
    // signal signatures, or QtDBus cannot resolve them.
    qRegisterMetaType<TrayPixmaps>("vellicord::TrayPixmaps");
    qRegisterMetaType<MenuItemPropertiesList>("vellicord::MenuItemPropertiesList");
    qRegisterMetaType<MenuItemRemovedPropertiesList>("vellicord::MenuItemRemovedPropertiesList");
    qRegisterMetaType<MenuEvents>("vellicord::MenuEvents");
    // Each structure and each list alias is registered on its own, because the lists need their
    // own array signatures.
    qDBusRegisterMetaType<TrayPixmap>();
    qDBusRegisterMetaType<TrayPixmaps>();
    qDBusRegisterMetaType<TrayToolTip>();
    qDBusRegisterMetaType<MenuLayoutItem>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<MenuItemPropertiesList>();
    qDBusRegisterMetaType<MenuItemRemovedProperties>();
    qDBusRegisterMetaType<MenuItemRemovedPropertiesList>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<MenuEvents>();
}

}  // namespace vellicord

/*
 * Serves a QMenu's top-level actions to a menu host through the adaptor's slots. The menu itself
 * is id 0 and its actions are numbered from 1, in the order they had at construction. The
 * properties last announced for each action are cached; a change signal rebuilds them and, if they
 * differ, emits the update and bumps revision_, which GetLayout returns. Clicks the host reports
 * trigger the action later from the event loop. Actions added to the menu after construction are
 * never seen.
 */
#include "platform/widgets/dbus_menu_adaptor.hpp"

#include <QTimer>

namespace vellicord {
namespace {

// Qt marks an access key with "&", the menu protocol with "_".
QString MenuLabel(const QString& text) {
    // Example: "Save && E_xit" becomes "Save & E__xit", and "&File" becomes "_File". A lone "&" at
    // the very end is copied unchanged.
    QString label;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'_')
            label += QStringLiteral("__");
        else if (c == u'&' && at + 1 < text.size())
            label += text[++at] == u'&' ? QStringLiteral("&") : QStringLiteral("_") + text[at];
        else
            label += c;
    }
    return label;
}

QVariantMap ActionProperties(const QAction* action) {
    QVariantMap properties;
    // A separator carries only its type, enabled and visible; it has no label.
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), MenuLabel(action->text()));
        if (action->isCheckable()) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            // The toggle state is sent as an integer: 1 when checked, 0 when not.
            properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
        }
    }
    properties.insert(QStringLiteral("enabled"), action->isEnabled());
    properties.insert(QStringLiteral("visible"), action->isVisible());
    return properties;
}

QVariantMap Only(const QVariantMap& properties, const QStringList& names) {
    // An empty name list means all properties; GetProperty relies on this when it passes {}.
    if (names.isEmpty())
        return properties;
    QVariantMap chosen;
    for (const QString& name : names) {
        if (properties.contains(name))
            chosen.insert(name, properties.value(name));
    }
    return chosen;
}

}  // namespace

DBusMenuAdaptor::DBusMenuAdaptor(QObject* holder, QMenu* menu)
    : QDBusAbstractAdaptor(holder), menu_(menu) {
    if (menu_ == nullptr)
        return;
    // The action list is copied once, so ids stay fixed even if the menu changes later.
    actions_ = menu_->actions();
    for (QAction* action : actions_) {
        announced_.insert(action, ActionProperties(action));
        // The connection uses this as its context, so it ends when the adaptor is destroyed; the
        // initial properties are already cached for the first comparison.
        connect(action, &QAction::changed, this, [this, action] { ActionChanged(action); });
    }
}

QAction* DBusMenuAdaptor::ActionOf(int id) const {
    // Ids outside 1..actions_.size() give null; with three actions, both 0 and 4 do.
    return id >= 1 && id <= actions_.size() ? actions_[id - 1] : nullptr;
}

int DBusMenuAdaptor::IdOf(QAction* action) const {
    // An action that is not in the list gets indexOf -1, which becomes id 0.
    return static_cast<int>(actions_.indexOf(action)) + 1;
}

bool DBusMenuAdaptor::Known(int id) const {
    return id == 0 || ActionOf(id) != nullptr;
}

QVariantMap DBusMenuAdaptor::Properties(int id, const QStringList& names) const {
    if (id == 0)
        return Only({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    const QAction* action = ActionOf(id);
    return action != nullptr ? Only(ActionProperties(action), names) : QVariantMap();
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                MenuLayoutItem& layout) {
    layout = {parentId, Properties(parentId, propertyNames), {}};
    // Children are listed only under the root and only when the depth is not 0, so a negative
    // depth also lists them. The layout never goes deeper than one level.
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= actions_.size(); ++id)
            layout.children.append({id, Properties(id, propertyNames), {}});
    }
    // The revision lets the host tell whether its cached layout is still current.
    return revision_;
}

MenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
    MenuItemPropertiesList found;
    if (ids.isEmpty()) {
        // With no ids given, the root and every action are returned.
        for (int id = 0; id <= actions_.size(); ++id)
            found.append({id, Properties(id, propertyNames)});
    }
    // Unknown ids are skipped without being reported.
    for (int id : ids) {
        if (Known(id))
            found.append({id, Properties(id, propertyNames)});
    }
    return found;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
    // An unknown id or an unknown property name gives an empty variant.
    return QDBusVariant(Properties(id, {}).value(name));
}

// The command runs after the reply: it may open a modal message box.
void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    // Held as a QPointer, so the deferred call sees null if the action is deleted before it runs.
    QPointer<QAction> action = ActionOf(id);
    if (eventId != QStringLiteral("clicked") || action == nullptr)
        return;
    // A zero timer defers the trigger until after the reply. The action is checked again for being
    // enabled when the timer fires.
    QTimer::singleShot(0, this, [action] {
        if (action != nullptr && action->isEnabled())
            action->trigger();
    });
}

QList<int> DBusMenuAdaptor::EventGroup(const MenuEvents& events) {
    QList<int> idErrors;
    for (const MenuEvent& event : events) {
        // Ids that name no entry are returned, so the host learns which events were dropped.
        if (Known(event.id))
            Event(event.id, event.eventId, event.data, event.timestamp);
        else
            idErrors.append(event.id);
    }
    return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int) {
    // Returning false tells the host it need not fetch the layout again before showing it.
    return false;
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids) {
        if (!Known(id))
            idErrors.append(id);
    }
    // No entry ever needs its layout refreshed, so the result is always empty; only unknown ids
    // fill idErrors.
    return {};
}

// QAction reports any change; only one the host can see is passed on.
void DBusMenuAdaptor::ActionChanged(QAction* action) {
    const QVariantMap now = ActionProperties(action);
    // The whole property set is compared with the one last announced; an identical set sends
    // nothing.
    if (announced_.value(action) == now)
        return;
    announced_.insert(action, now);
    const int id = IdOf(action);
    // The action's full property set goes as updated, and nothing goes as removed.
    emit ItemsPropertiesUpdated({{id, now}}, {});
    // revision_ is bumped before it is emitted, so the new revision always differs from the one
    // GetLayout last returned.
    emit LayoutUpdated(++revision_, 0);
}

}  // namespace vellicord

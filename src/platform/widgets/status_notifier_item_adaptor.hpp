#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QIcon>
#include <QPoint>
#include <functional>

#include "platform/widgets/dbus_tray_types.hpp"

namespace vellicord {

// What the host asks of the item.
struct StatusNotifierRequests {
    // A click on the item (Activate).
    std::function<void()> activate;
    // A middle click (SecondaryActivate).
    std::function<void()> secondaryActivate;
    // The host's menu gesture where the host itself draws no menu.
    std::function<void(QPoint)> contextMenu;
};

// The org.kde.StatusNotifierItem interface of one icon: its picture and
// tooltip as pictures and text, its menu at `menuPath`, the host's clicks
// passed on. `holder` is the object exported on the bus.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(vellicord::TrayPixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ OverlayIconName)
    Q_PROPERTY(vellicord::TrayPixmaps OverlayIconPixmap READ OverlayIconPixmap)
    Q_PROPERTY(QString AttentionIconName READ AttentionIconName)
    Q_PROPERTY(vellicord::TrayPixmaps AttentionIconPixmap READ AttentionIconPixmap)
    Q_PROPERTY(vellicord::TrayToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)

  public:
    StatusNotifierItemAdaptor(QObject* holder, const QString& id, const QString& title,
                              const QString& menuPath, StatusNotifierRequests requests);

    // A null icon leaves the item without a picture; only a change is announced.
    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& text);

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return id_; }
    QString Title() const { return title_; }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString IconName() const { return {}; }
    TrayPixmaps IconPixmap() const { return pixmaps_; }
    QString OverlayIconName() const { return {}; }
    TrayPixmaps OverlayIconPixmap() const { return {}; }
    QString AttentionIconName() const { return {}; }
    TrayPixmaps AttentionIconPixmap() const { return {}; }
    TrayToolTip ToolTip() const { return {{}, {}, toolTip_, {}}; }
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const { return menuPath_; }

  public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

  signals:
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    QString id_;
    QString title_;
    QDBusObjectPath menuPath_;
    StatusNotifierRequests requests_;
    TrayPixmaps pixmaps_;
    QString toolTip_;
};

}  // namespace vellicord

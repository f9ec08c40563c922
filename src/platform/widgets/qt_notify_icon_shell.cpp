#include "platform/widgets/qt_notify_icon_shell.hpp"

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/widgets/picture_icon.hpp"

namespace vellicord {

using namespace notify_icon;

QtNotifyIconShell::QtNotifyIconShell(QObject* parent) : QObject(parent) {
    connect(&trayIcon_, &QSystemTrayIcon::activated, this, &QtNotifyIconShell::Activated);
    QCoreApplication::instance()->installEventFilter(this);
}

bool QtNotifyIconShell::Add(const NotifyIconData& record) {
    if (!IsOwn(record) || shownId_.has_value())
        return false;
    shownId_ = record.uID;
    reportsMessages_ = (record.uFlags & NIF_MESSAGE) != 0;
    ShowPicture((record.uFlags & NIF_ICON) ? record.hIcon : IconPicture::None);
    ShowTip((record.uFlags & NIF_TIP) ? QString::fromStdString(record.szTip) : QString());
    trayIcon_.show();
    return true;
}

bool QtNotifyIconShell::Modify(const NotifyIconData& record) {
    if (!IsShown(record))
        return false;
    if (record.uFlags & NIF_ICON)
        ShowPicture(record.hIcon);
    if (record.uFlags & NIF_TIP)
        ShowTip(QString::fromStdString(record.szTip));
    return true;
}

bool QtNotifyIconShell::Delete(const NotifyIconData& record) {
    if (!IsShown(record))
        return false;
    trayIcon_.hide();
    shownId_.reset();
    reportsMessages_ = false;
    return true;
}

void QtNotifyIconShell::SetContextMenu(QMenu* menu) {
    trayIcon_.setContextMenu(menu);
}

bool QtNotifyIconShell::HostPresent() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// An icon docked in an X tray is a window of ours with a place on the screen;
// an item that the host draws has none.
bool QtNotifyIconShell::HostDrawsIcon() const {
    return !trayIcon_.geometry().isValid();
}

bool QtNotifyIconShell::IsOwn(const NotifyIconData& record) const {
    return record.cbSize == kRecordSize && record.hWnd == kWindowHandle;
}

bool QtNotifyIconShell::IsShown(const NotifyIconData& record) const {
    return IsOwn(record) && shownId_ == record.uID;
}

// The status display sets the same picture and tip every ten seconds; only a
// change is passed on, so an idle program does not repaint the tray.
void QtNotifyIconShell::ShowPicture(IconPicture picture) {
    if (picture == picture_)
        return;
    picture_ = picture;
    trayIcon_.setIcon(PictureIcon(picture));
}

void QtNotifyIconShell::ShowTip(const QString& tip) {
    if (tip != trayIcon_.toolTip())
        trayIcon_.setToolTip(tip);
}

// Qt reports a click once, so it becomes a press and a release. The second
// click of a double-click comes as DoubleClick alone. A host that draws the
// icon itself (a StatusNotifierItem host) sends one activation for a click
// and never a double-click; that activation is what a double-click does.
void QtNotifyIconShell::Activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            if (HostDrawsIcon())
                Deliver({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
            else
                Deliver({WM_LBUTTONDOWN, WM_LBUTTONUP});
            break;
        case QSystemTrayIcon::DoubleClick:
            Deliver({WM_LBUTTONDBLCLK});
            break;
        case QSystemTrayIcon::Context:
            Deliver({WM_RBUTTONDOWN, WM_RBUTTONUP});
            break;
        case QSystemTrayIcon::MiddleClick:
            Deliver({WM_MBUTTONDOWN, WM_MBUTTONUP});
            break;
        case QSystemTrayIcon::Unknown:
            break;
    }
}

// Qt drops the second press of a right double-click on the icon without a
// signal; it still reaches the icon's window as a double-click event.
bool QtNotifyIconShell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType()) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton &&
            trayIcon_.geometry().contains(mouse->globalPosition().toPoint()))
            Deliver({WM_RBUTTONDBLCLK});
    }
    return QObject::eventFilter(watched, event);
}

void QtNotifyIconShell::Deliver(std::initializer_list<std::uint32_t> messages) {
    for (const std::uint32_t message : messages) {
        if (!reportsMessages_ || events_ == nullptr)
            return;
        events_->ShellMessage(message);
    }
}

}  // namespace vellicord

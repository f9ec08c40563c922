#include "settings/dialog/web_link_label.hpp"

#include <QMouseEvent>

namespace vellicord {

WebLinkLabel::WebLinkLabel(const std::string& address, std::function<void()> open)
    : QLabel(QString::fromUtf8(address)), open_(std::move(open)) {
    setObjectName(QStringLiteral("Lab_WebLink"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    setToolTip(text());
}

void WebLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (endingDoubleClick_) {
        endingDoubleClick_ = false;
        return;
    }
    if (rect().contains(event->position().toPoint()))
        open_();
}

void WebLinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    endingDoubleClick_ = true;
    open_();
}

}  // namespace vellicord

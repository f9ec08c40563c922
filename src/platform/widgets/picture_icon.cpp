#include "platform/widgets/picture_icon.hpp"

#include <QPainter>
#include <QPixmap>

namespace vellicord {
namespace {

// The two symbols, painted on a 64-unit square as the installed application
// icon (icons/line_up.svg) draws the first: a round badge with a chain link,
// whole on green while the line is up, broken on grey with a red mark while
// it is down. Painted rather than read from SVG so the running program needs
// no SVG library and no image plugin (half a megabyte kept resident all day).
struct Badge {
    QColor fill;
    QColor rim;
    QRectF linkHalves[2];
    bool broken;
};

Badge BadgeFor(IconPicture picture) {
    if (picture == IconPicture::LineUp)
        return {QColor(0x2f9e44), QColor(0x1f6f2f), {{9, 23, 28, 18}, {27, 23, 28, 18}}, false};
    return {QColor(0x868e96), QColor(0x5c636a), {{7, 23, 20, 18}, {37, 23, 20, 18}}, true};
}

void PaintBadge(QPainter& painter, const Badge& badge) {
    painter.setPen(QPen(badge.rim, 3));
    painter.setBrush(badge.fill);
    painter.drawEllipse(QPointF(32, 32), 30, 30);
    painter.save();
    painter.translate(32, 32);
    painter.rotate(-45);
    painter.translate(-32, -32);
    painter.setPen(QPen(Qt::white, 6));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& half : badge.linkHalves)
        painter.drawRoundedRect(half, 9, 9);
    painter.restore();
    if (badge.broken) {
        painter.setPen(QPen(QColor(0xe03131), 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(25, 25), QPointF(39, 39));
    }
}

// The sizes cover tray slots and window decorations; others are scaled from
// the nearest.
QIcon PaintedIcon(const Badge& badge) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        PaintBadge(painter, badge);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon PictureIcon(IconPicture picture) {
    if (picture == IconPicture::None)
        return {};
    return PaintedIcon(BadgeFor(picture));
}

}  // namespace vellicord

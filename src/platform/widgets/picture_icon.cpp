#include "platform/widgets/picture_icon.hpp"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The icons live in a static library, whose resources are registered by hand.
static bool RegisterIconResources() {
    Q_INIT_RESOURCE(vellicord_icons);
    return true;
}

namespace vellicord {
namespace {

// Rendered here rather than left to an icon-engine plugin, so a missing
// plugin cannot leave the tray with a blank icon. The sizes cover tray slots
// and window decorations; others are scaled from the nearest.
QIcon RenderedIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon PictureIcon(IconPicture picture) {
    static const bool registered = RegisterIconResources();
    (void)registered;
    switch (picture) {
        case IconPicture::LineUp:
            return RenderedIcon(QStringLiteral(":/vellicord/icons/line_up.svg"));
        case IconPicture::LineDown:
            return RenderedIcon(QStringLiteral(":/vellicord/icons/line_down.svg"));
        case IconPicture::None:
            break;
    }
    return {};
}

}  // namespace vellicord

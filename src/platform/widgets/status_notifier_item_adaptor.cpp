/*
 * Implements the item's D-Bus side. SetIcon turns a QIcon into pixmaps at four fixed sizes in the
 * byte layout the interface carries, and SetToolTip stores text; each announces its change with a
 * signal. The host's click slots pass on to whichever callbacks the requests hold.
 */
#include "platform/widgets/status_notifier_item_adaptor.hpp"

#include <QImage>
#include <QtEndian>

namespace vellicord {
namespace {

// Hosts pick the size that fits their panel from these.
constexpr int kPictureSizes[] = {16, 22, 32, 48};

// Each pixel becomes four bytes in network order, A R G B, row after row from the top, so a 16x16
// image gives 1024 bytes.
TrayPixmap Pixmap(const QImage& picture) {
    // Converting first fixes the pixel layout to unpremultiplied 0xAARRGGBB, whatever format the
    // icon's image came in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    TrayPixmap pixmap{argb.width(), argb.height(), {}};
    // Starting the product with qsizetype keeps the byte count out of int arithmetic.
    pixmap.argb.resize(qsizetype{4} * argb.width() * argb.height());
    // The resize above made room for exactly width * height pixels, and the loop writes one
    // quint32 per pixel.
    auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian<quint32>(row[x]);
    }
    return pixmap;
}

TrayPixmaps Pixmaps(const QIcon& icon) {
    TrayPixmaps pixmaps;
    // A null icon yields an empty list rather than four blank pictures.
    if (icon.isNull())
        return pixmaps;
    for (const int size : kPictureSizes)
        pixmaps.append(Pixmap(icon.pixmap(size, size).toImage()));
    return pixmaps;
}

}  // namespace

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(QObject* holder, const QString& id,
                                                     const QString& title, const QString& menuPath,
                                                     StatusNotifierRequests requests)
    : QDBusAbstractAdaptor(holder),
      id_(id),
      title_(title),
      menuPath_(menuPath),
      requests_(std::move(requests)) {}

void StatusNotifierItemAdaptor::SetIcon(const QIcon& icon) {
    pixmaps_ = Pixmaps(icon);
    // Emits NewIcon on every call, so hosts read IconPixmap again.
    emit NewIcon();
}

void StatusNotifierItemAdaptor::SetToolTip(const QString& text) {
    // An unchanged text returns early, so repeated calls do not make hosts fetch the tooltip
    // again.
    if (text == toolTip_)
        return;
    toolTip_ = text;
    emit NewToolTip();
}

void StatusNotifierItemAdaptor::Activate(int, int) {
    // Each request is optional; an empty std::function means the click is ignored rather than
    // called.
    if (requests_.activate)
        requests_.activate();
}

void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {
    if (requests_.secondaryActivate)
        requests_.secondaryActivate();
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    if (requests_.contextMenu)
        requests_.contextMenu(QPoint(x, y));
}

// The icon has no use for the wheel.
void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}

}  // namespace vellicord

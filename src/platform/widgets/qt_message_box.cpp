/*
 * Shows a blocking QMessageBox built from the program's icon and button choices, and maps the
 * button pressed back to an answer. The box always takes the main window's title. It is parented
 * to the main window only while that window is visible.
 */
#include "platform/widgets/qt_message_box.hpp"

#include <QMessageBox>

namespace vellicord {
namespace {

QMessageBox::Icon QtIcon(MessageBoxIcon icon) {
    // Exclamation maps to Qt's Warning; None and any unlisted value get no icon.
    switch (icon) {
        case MessageBoxIcon::Critical:
            return QMessageBox::Critical;
        case MessageBoxIcon::Question:
            return QMessageBox::Question;
        case MessageBoxIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(MessageBoxButtons buttons) {
    // Any choice other than YesNo shows a single OK button.
    return buttons == MessageBoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                               : QMessageBox::StandardButtons(QMessageBox::Ok);
}

}  // namespace

// Closing a Yes/No box without choosing counts as No.
MessageBoxAnswer QtMessageBox::Show(const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon) {
    // With nullptr as parent, the box becomes a top-level window of its own.
    QWidget* parent = mainWindow_.isVisible() ? &mainWindow_ : nullptr;
    QMessageBox box(QtIcon(icon), mainWindow_.windowTitle(), QString::fromStdString(text),
                    QtButtons(buttons), parent);
    // exec blocks in a nested event loop until the box closes.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageBoxAnswer::Yes;
        case QMessageBox::Ok:
            return MessageBoxAnswer::Ok;
        default:
            // Escape or closing the window gives neither Yes nor Ok. A Yes/No box then answers No,
            // and an OK box still answers Ok.
            return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No
                                                       : MessageBoxAnswer::Ok;
    }
}

}  // namespace vellicord

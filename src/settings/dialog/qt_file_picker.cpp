/*
 * Opens the Qt file dialogs over the active window and turns the chosen path into bytes, or into
 * no value when the dialog is cancelled.
 */
#include "settings/dialog/qt_file_picker.hpp"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace vellicord {

namespace {

std::optional<std::string> Chosen(const QString& path) {
    // Both dialogs return an empty string on cancel.
    if (path.isEmpty())
        return std::nullopt;
    // File names are bytes; the locale's encoding gives them back exactly.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

std::optional<std::string> QtFilePicker::ChooseFile(const std::string& title) {
    // With no active window the dialog has no parent.
    return Chosen(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title)));
}

std::optional<std::string> QtFilePicker::ChooseFolder(const std::string& title) {
    return Chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                    QString::fromStdString(title)));
}

}  // namespace vellicord

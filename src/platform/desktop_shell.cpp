#include "platform/desktop_shell.hpp"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vellicord {

namespace {

// Whether the file starts as a program does: an ELF binary or a script
// with a "#!" line. The executable bit alone says little: every file on a
// vfat or NTFS mount has it.
bool LooksLikeAProgram(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    return start == "\177ELF" || start.startsWith("#!");
}

// The program to run for `target` itself, or "" when it is not one.
QString ExecutableFor(const QString& target) {
    QString path;
    if (!target.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(target);
    } else {
        const QFileInfo file(target);
        if (file.isFile() && file.isExecutable())
            path = file.absoluteFilePath();
    }
    return !path.isEmpty() && LooksLikeAProgram(path) ? path : QString();
}

}  // namespace

DesktopShell::DesktopShell(QString opener) : opener_(std::move(opener)) {}

void DesktopShell::Open(const std::string& item) {
    // An empty name opens nothing; asking the opener would only fail.
    if (item.empty())
        return;
    const QString target = QString::fromStdString(item);
    const QString program = ExecutableFor(target);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
    else
        QProcess::startDetached(opener_, {target});
}

}  // namespace vellicord

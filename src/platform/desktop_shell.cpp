#include "platform/desktop_shell.hpp"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vellicord {

namespace {

// The program to run for `target` itself, or "" when it is not one.
QString ExecutableFor(const QString& target) {
    if (!target.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(target);
    const QFileInfo file(target);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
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

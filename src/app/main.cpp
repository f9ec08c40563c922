#include <QApplication>

#include "app/command_line.hpp"
#include "app/desktop_application.hpp"
#include "monitor/product_version.hpp"

int main(int argc, char* argv[]) {
    using namespace vellicord;
    CommandLine commandLine;
    if (commandLine.AnswerInformationRequest(argc, argv))
        return 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProductName));
    // The program lives in the tray: closing a message box while the main
    // window is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    commandLine.Process(application);
    return RunDesktopApplication(commandLine.RequestedDialer());
}

#include <QApplication>

#include "app/desktop/desktop_application.hpp"
#include "app/desktop/headless_program.hpp"
#include "app/program_main.hpp"
#include "monitor/product_version.hpp"

int main(int argc, char* argv[]) {
    using namespace vellicord;
    const auto desktop = [&](std::optional<DialerKind> dialer) {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QString::fromLatin1(kProductName));
        // The program lives in the tray: closing a message box while the main
        // window is hidden must not end it.
        QApplication::setQuitOnLastWindowClosed(false);
        return RunDesktopApplication(dialer);
    };
    return ProgramMain(
        argc, argv,
        {[&](std::optional<DialerKind>) { return ExecHeadlessProgram(argv); }, desktop});
}

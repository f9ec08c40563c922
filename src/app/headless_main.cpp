// The program without a desktop: it links no Qt GUI library, so it needs no
// display and costs little memory. The tray program hands --headless to it.
#include <QCoreApplication>

#include "app/headless_application.hpp"
#include "app/program_main.hpp"
#include "monitor/product_version.hpp"

int main(int argc, char* argv[]) {
    using namespace vellicord;
    const auto headless = [&](std::optional<DialerKind> dialer) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
        return RunHeadlessApplication(dialer);
    };
    return ProgramMain(argc, argv, {headless, headless});
}

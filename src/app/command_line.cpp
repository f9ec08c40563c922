#include "app/command_line.hpp"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "monitor/product_version.hpp"

namespace vellicord {

CommandLine::CommandLine()
    : help_(parser_.addHelpOption()),
      version_(QStringLiteral("version"), QStringLiteral("Displays version information.")),
      dialer_(DialerOption()) {
    parser_.setApplicationDescription(
        QStringLiteral("Keeps an internet connection up: dials it, watches it every ten seconds "
                       "and dials again when it is lost. Lives in the system tray."));
    parser_.addOptions({version_, dialer_});
}

bool CommandLine::AnswerInformationRequest(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    // Qt's own options are not known here; they do not hide a request for help.
    parser_.parse(arguments);
    if (parser_.isSet(help_)) {
        const QCoreApplication named(argc, argv);
        std::fputs(qPrintable(parser_.helpText()), stdout);
        return true;
    }
    if (parser_.isSet(version_)) {
        std::printf("%s\n", ProductCaption().c_str());
        return true;
    }
    return false;
}

void CommandLine::Process(const QCoreApplication& application) {
    parser_.process(application);
    if (!parser_.isSet(dialer_))
        return;
    const auto value = parser_.value(dialer_).toStdString();
    requestedDialer_ = ParseDialerKind(value);
    if (!requestedDialer_) {
        std::fprintf(stderr, "%s\n", UnknownDialerMessage(value).c_str());
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace vellicord

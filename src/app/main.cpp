#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "monitor/product_version.hpp"
#include "platform/dialer_choice.hpp"

int main(int argc, char* argv[]) {
    using namespace vellicord;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Keeps an internet connection up."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Displays version information."));
    const QCommandLineOption dialerOption = DialerOption();
    parser.addOptions({version, dialerOption});
    parser.process(application);

    if (parser.isSet(version)) {
        std::printf("%s\n", ProductCaption().c_str());
        return 0;
    }
    std::optional<DialerKind> requested;
    if (parser.isSet(dialerOption)) {
        const auto value = parser.value(dialerOption).toStdString();
        requested = ParseDialerKind(value);
        if (!requested) {
            std::fprintf(stderr, "%s\n", UnknownDialerMessage(value).c_str());
            return 1;
        }
    }
    const auto choice = ChooseDialer(requested, [] { return NetworkManagerAnswers(); });
    if (!choice.announcement.empty())
        std::fprintf(stderr, "%s\n", choice.announcement.c_str());

    // Until the desktop application is wired in, show the phone book the chosen dialer offers.
    const auto dialer = MakeDialer(choice.kind);
    for (int index = 0; index < dialer->EntryCount(); ++index)
        std::printf("%s\n", dialer->Entry(index).c_str());
    return 0;
}

#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

#include "platform/dialer_choice.hpp"

class QCoreApplication;

namespace vellicord {

// The program's options: --help, --version and --dialer.
class CommandLine {
  public:
    CommandLine();

    // Answers --help and --version on standard output, before anything else
    // starts, so they work without a display. True when that was all to do.
    bool AnswerInformationRequest(int argc, char** argv);

    // Reads the arguments the application left (Qt's own taken out). A wrong
    // option ends the program with a message and exit code 1.
    void Process(const QCoreApplication& application);

    // The dialer asked for with --dialer; nothing without one.
    std::optional<DialerKind> RequestedDialer() const { return requestedDialer_; }

  private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption dialer_;
    std::optional<DialerKind> requestedDialer_;
};

}  // namespace vellicord

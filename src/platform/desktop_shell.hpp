#pragma once

#include <QString>

#include "platform/ports/shell.hpp"

namespace vellicord {

// The desktop's "open": an executable file (a path, or a bare name found on
// PATH) that is an ELF binary or a "#!" script is started on its own;
// anything else (a document, even one with the executable bit, a folder, a web
// address) is handed to `opener`, by default xdg-open, which picks the
// desktop's application for it. Both run detached, so the program neither
// waits for them nor stops them when it ends.
class DesktopShell : public Shell {
  public:
    explicit DesktopShell(QString opener = QStringLiteral("xdg-open"));

    void Open(const std::string& item) override;

  private:
    QString opener_;
};

}  // namespace vellicord

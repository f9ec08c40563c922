#pragma once

#include <QWidget>

#include "platform/ports/message_box.hpp"

namespace vellicord {

// Modal message boxes titled with the main window's caption. While the main
// window is shown they sit over it; while it is hidden they stand alone.
class QtMessageBox : public MessageBox {
  public:
    explicit QtMessageBox(QWidget& mainWindow) : mainWindow_(mainWindow) {}

    MessageBoxAnswer Show(const std::string& text, MessageBoxButtons buttons,
                          MessageBoxIcon icon = MessageBoxIcon::None) override;

  private:
    QWidget& mainWindow_;
};

}  // namespace vellicord

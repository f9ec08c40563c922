#pragma once

#include "platform/ports/message_box.hpp"

namespace vellicord {

// Message boxes of a program without a desktop: the text goes to standard
// error, and a question is answered No, as nobody is there to say Yes.
class StandardErrorMessageBox : public MessageBox {
  public:
    MessageBoxAnswer Show(const std::string& text, MessageBoxButtons buttons,
                          MessageBoxIcon icon) override;
};

}  // namespace vellicord

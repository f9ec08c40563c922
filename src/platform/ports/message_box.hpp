#pragma once

#include <string>

namespace vellicord {

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { None, Critical, Question, Exclamation, Information };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal message box titled with the main window's caption.
class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual MessageBoxAnswer Show(const std::string& text, MessageBoxButtons buttons,
                                  MessageBoxIcon icon = MessageBoxIcon::None) = 0;
};

}  // namespace vellicord

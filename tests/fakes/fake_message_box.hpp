#pragma once

#include <string>
#include <vector>

#include "platform/ports/message_box.hpp"

namespace vellicord::fakes {

// Answers every message box with `answer` (Ok for an OK-only box) and
// records what was shown.
class FakeMessageBox : public MessageBox {
  public:
    struct Shown {
        std::string text;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
    };

    MessageBoxAnswer Show(const std::string& text, MessageBoxButtons buttons,
                          MessageBoxIcon icon) override {
        shown.push_back({text, buttons, icon});
        return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : answer;
    }

    MessageBoxAnswer answer = MessageBoxAnswer::No;
    std::vector<Shown> shown;
};

}  // namespace vellicord::fakes

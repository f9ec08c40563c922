#pragma once

#include "settings/dialog/file_picker.hpp"

namespace vellicord {

// The desktop's own file dialogs, over the active window.
class QtFilePicker : public FilePicker {
  public:
    std::optional<std::string> ChooseFile(const std::string& title) override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;
};

}  // namespace vellicord

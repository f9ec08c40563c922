#pragma once

#include <optional>
#include <string>

namespace vellicord {

// The open-file and choose-folder dialogs of the configuration dialog.
// Each returns the chosen full path, or nothing when the user cancels.
class FilePicker {
  public:
    virtual ~FilePicker() = default;

    virtual std::optional<std::string> ChooseFile(const std::string& title) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
};

}  // namespace vellicord

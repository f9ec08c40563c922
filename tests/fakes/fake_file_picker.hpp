#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/dialog/file_picker.hpp"

namespace vellicord::fakes {

// Answers with the path the test set (nothing: the user cancelled) and
// records the title of every dialog asked for.
class FakeFilePicker : public FilePicker {
  public:
    std::optional<std::string> ChooseFile(const std::string& title) override {
        fileTitles.push_back(title);
        return file;
    }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        folderTitles.push_back(title);
        return folder;
    }

    std::optional<std::string> file;
    std::optional<std::string> folder;
    std::vector<std::string> fileTitles;
    std::vector<std::string> folderTitles;
};

}  // namespace vellicord::fakes

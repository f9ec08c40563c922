#pragma once

#include <string>

#include "platform/ports/icon_picture.hpp"

namespace vellicord {

// The main window's passive displays: its icon and the text panels of its
// status bar.
class StatusView {
  public:
    static constexpr int kTextPanels = 5;

    virtual ~StatusView() = default;
    virtual void SetWindowIcon(IconPicture picture) = 0;
    // `index` counts from 1 to kTextPanels.
    virtual void SetPanelText(int index, const std::string& text) = 0;
};

}  // namespace vellicord

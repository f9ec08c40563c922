#pragma once

#include <array>
#include <string>

#include "platform/ports/status_view.hpp"

namespace vellicord::fakes {

// A main window that keeps what it was last told to show.
class RecordingStatusView : public StatusView {
  public:
    void SetWindowIcon(IconPicture picture) override { windowIcon = picture; }
    void SetPanelText(int index, const std::string& text) override { panels.at(index - 1) = text; }

    IconPicture windowIcon = IconPicture::None;
    std::array<std::string, kTextPanels> panels;
};

}  // namespace vellicord::fakes

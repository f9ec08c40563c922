#pragma once

#include <functional>
#include <string>

#include "platform/ports/main_window_view.hpp"
#include "platform/ports/status_view.hpp"

namespace vellicord {

// The main window of a program without a desktop: it keeps what the monitor
// sets (window state, visibility, the Paused mark) so that the monitor reads
// back what it wrote, and shows nothing.
class HeadlessWindow : public MainWindowView, public StatusView {
  public:
    // Runs on every change of window state, as Form_Resize must.
    void SetStateChanged(std::function<void()> stateChanged) {
        stateChanged_ = std::move(stateChanged);
    }

    void SetCaption(const std::string&) override {}
    WindowState GetWindowState() const override { return state_; }
    void SetWindowState(WindowState state) override;
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void HideFromTaskList() override {}
    bool PausedChecked() const override { return paused_; }
    void SetPausedChecked(bool checked) override { paused_ = checked; }
    void SetWindowIcon(LineIcon) override {}
    void SetTrayIcon(LineIcon) override {}
    void SetTrayVisible(bool) override {}

    void SetWindowIcon(IconPicture) override {}
    void SetPanelText(int, const std::string&) override {}

  private:
    std::function<void()> stateChanged_;
    WindowState state_ = WindowState::Minimized;
    bool visible_ = false;
    bool paused_ = false;
};

}  // namespace vellicord

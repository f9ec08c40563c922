#pragma once

#include <functional>
#include <string>

#include "platform/ports/main_window_view.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord::fakes {

// A main window that records what the program shows. It starts minimised and
// hidden, as the real one is created, and reports state changes through
// `stateChanged` (wire it to Form_Resize). A test can make it fail.
class FakeMainWindowView : public MainWindowView {
  public:
    void SetCaption(const std::string& text) override { caption = text; }

    WindowState GetWindowState() const override {
        FailIfBroken();
        return state;
    }
    void SetWindowState(WindowState newState) override {
        FailIfBroken();
        const bool changed = newState != state;
        state = newState;
        if (changed && stateChanged)
            stateChanged();
    }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override {
        FailIfBroken();
        visible = value;
    }
    void HideFromTaskList() override { hiddenFromTaskList = true; }

    bool PausedChecked() const override { return paused; }
    void SetPausedChecked(bool checked) override { paused = checked; }

    void SetWindowIcon(LineIcon icon) override { windowIcon = icon; }
    void SetTrayIcon(LineIcon icon) override { trayIcon = icon; }
    void SetTrayVisible(bool value) override {
        FailIfBroken();
        trayVisible = value;
    }

    std::function<void()> stateChanged;
    std::string caption;
    WindowState state = WindowState::Minimized;
    bool visible = false;
    bool hiddenFromTaskList = false;
    bool paused = false;
    LineIcon windowIcon = LineIcon::Down;
    LineIcon trayIcon = LineIcon::Down;
    bool trayVisible = false;
    // Window state, visibility and tray changes raise error 51 while set.
    bool broken = false;

  private:
    void FailIfBroken() const {
        if (broken)
            throw RunTimeError(ErrorNumber::InternalError);
    }
};

}  // namespace vellicord::fakes

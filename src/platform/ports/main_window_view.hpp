#pragma once

#include <string>

namespace vellicord {

enum class WindowState { Normal, Minimized };

// Which of the two pictures an icon shows: line up or line down.
enum class LineIcon { Up, Down };

// The main window as the monitor sees it: its caption, size state and
// visibility, the `Paused` menu mark, its icon, and the tray icon's picture
// and visibility. A change of window state, whether the program or the user
// makes it, is reported back to the owner as Form_Resize before
// SetWindowState returns.
class MainWindowView {
  public:
    virtual ~MainWindowView() = default;

    virtual void SetCaption(const std::string& caption) = 0;

    virtual WindowState GetWindowState() const = 0;
    virtual void SetWindowState(WindowState state) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Keeps the window out of the task bar and the task switcher.
    virtual void HideFromTaskList() = 0;

    virtual bool PausedChecked() const = 0;
    virtual void SetPausedChecked(bool checked) = 0;

    virtual void SetWindowIcon(LineIcon icon) = 0;
    virtual void SetTrayIcon(LineIcon icon) = 0;
    virtual void SetTrayVisible(bool visible) = 0;
};

}  // namespace vellicord

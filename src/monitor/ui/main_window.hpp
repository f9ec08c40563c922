#pragma once

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <array>
#include <functional>

#include "eventlog/log_window.hpp"
#include "monitor/vellicord.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/icon_picture.hpp"
#include "platform/ports/main_window_view.hpp"
#include "platform/ports/status_view.hpp"
#include "tray/tray_area.hpp"

class QLabel;
class QMenu;

namespace vellicord {

// The icon drawn for a picture; the program hands it in, so the window needs
// no adapter.
using IconSource = std::function<QIcon(IconPicture)>;

// The main window: the log window above, the status bar below, the menu
// "Options", and the tray icon through the tray control. It is created
// minimised and hidden. What the user does reaches the form given to
// SetForm; until one is given the window does nothing on its own.
class MainWindow : public QMainWindow,
                   public MainWindowView,
                   public StatusView,
                   private TrayAreaEvents {
    Q_OBJECT

  public:
    MainWindow(LogWindow& logWindow, TrayArea& tray, const Clock& clock, IconSource icons,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetForm(Vellicord* form) { form_ = form; }
    // What the Options menu's "History…" opens.
    void SetHistoryCommand(std::function<void()> open) { openHistory_ = std::move(open); }

    // The tray icon's menu: "Show Vellicord", then the window's own commands
    // under the captions given to OfferInTrayMenu, "Shutdown" last.
    QMenu* TrayMenu() const { return trayMenu_; }
    // Puts `command` (an action of the window's menu) in the tray menu, before
    // "Shutdown": the entry triggers the command and follows its check mark.
    void OfferInTrayMenu(QAction* command, const QString& caption);

    // For a desktop without a notification area: the window gets a task-bar
    // entry and is shown; from then on putting it away minimises it to the
    // task bar instead of hiding it, so it can always be reached.
    void ShowInTaskBar();
    // A notification area has come after all: the window leaves the task bar
    // and hides again as a tray program's window does.
    void LeaveTaskBar();

    // MainWindowView
    void SetCaption(const std::string& caption) override;
    WindowState GetWindowState() const override;
    void SetWindowState(WindowState state) override;
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool visible) override;
    void HideFromTaskList() override;
    bool PausedChecked() const override;
    void SetPausedChecked(bool checked) override;
    void SetWindowIcon(LineIcon icon) override;
    void SetTrayIcon(LineIcon icon) override;
    void SetTrayVisible(bool visible) override;

    // StatusView
    void SetWindowIcon(IconPicture picture) override;
    void SetPanelText(int index, const std::string& text) override;

    void setVisible(bool visible) override;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu();
    void BuildTrayMenu();
    QAction* NewTrayEntry(QAction* command, const QString& caption);
    void BuildStatusBar(const Clock& clock);
    void ShowPanelTexts();
    QAction* AddCommand(QMenu* options, const char* name, const QKeySequence& shortcut,
                        void (Vellicord::*click)());
    void PausedTriggered();
    void DblClick() override;

    TrayArea& tray_;
    IconSource icons_;
    Vellicord* form_ = nullptr;
    std::function<void()> openHistory_;
    QAction* paused_ = nullptr;
    QMenu* options_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    // The separator above "Shutdown": offered commands go before it.
    QAction* trayCommandsEnd_ = nullptr;
    bool inTaskBar_ = false;
    std::array<QLabel*, kTextPanels> panels_{};
    std::array<QString, kTextPanels> panelTexts_;
    IconPicture windowPicture_ = IconPicture::None;
};

}  // namespace vellicord

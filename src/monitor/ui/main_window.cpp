#include "monitor/ui/main_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "monitor/ui/clock_panel.hpp"
#include "monitor/ui/log_list.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

IconPicture PictureOf(LineIcon icon) {
    return icon == LineIcon::Up ? IconPicture::LineUp : IconPicture::LineDown;
}

QLabel* Panel(QLabel* label, int number) {
    label->setObjectName(QStringLiteral("Panel%1").arg(number));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

}  // namespace

MainWindow::MainWindow(LogWindow& logWindow, TrayArea& tray, const Clock& clock, IconSource icons,
                       QWidget* parent)
    : QMainWindow(parent), tray_(tray), icons_(std::move(icons)) {
    setObjectName(QStringLiteral("Vellicord"));
    setCentralWidget(new LogList(logWindow, this));
    BuildMenu();
    BuildTrayMenu();
    BuildStatusBar(clock);
    setWindowState(Qt::WindowMinimized);
    tray_.SetEvents(this);
}

MainWindow::~MainWindow() {
    tray_.SetEvents(nullptr);
}

void MainWindow::BuildMenu() {
    // Alt+O opens it; the "&" only marks the access key.
    options_ = new QMenu(QStringLiteral("&Options"), this);
    QMenu* options = options_;
    options->setObjectName(QStringLiteral("Options"));
    paused_ = AddCommand(options, "Paused", QKeySequence(Qt::CTRL | Qt::Key_P), nullptr);
    paused_->setCheckable(true);
    connect(paused_, &QAction::triggered, this, &MainWindow::PausedTriggered);
    AddCommand(options, "Configure", QKeySequence(Qt::CTRL | Qt::Key_C),
               &Vellicord::Configure_Click);
    QAction* history = options->addAction(QStringLiteral("History…"));
    history->setObjectName(QStringLiteral("History"));
    connect(history, &QAction::triggered, this, [this] {
        if (openHistory_)
            openHistory_();
    });
    AddCommand(options, "Hide", QKeySequence(Qt::CTRL | Qt::Key_H), &Vellicord::Hide_Click);
    AddCommand(options, "Shutdown", QKeySequence(Qt::CTRL | Qt::Key_S), &Vellicord::Shutdown_Click);
}

void MainWindow::BuildTrayMenu() {
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayMenu"));
    QAction* show = trayMenu_->addAction(QStringLiteral("Show Vellicord"));
    show->setObjectName(QStringLiteral("TrayShow"));
    connect(show, &QAction::triggered, this, [this] { DblClick(); });
    trayCommandsEnd_ = trayMenu_->addSeparator();
    trayMenu_->addAction(
        NewTrayEntry(findChild<QAction*>(QStringLiteral("Shutdown")), QStringLiteral("Shutdown")));
    OfferInTrayMenu(paused_, QStringLiteral("Paused"));
    OfferInTrayMenu(findChild<QAction*>(QStringLiteral("Configure")),
                    QStringLiteral("Configure\u2026"));
    OfferInTrayMenu(findChild<QAction*>(QStringLiteral("History")),
                    QStringLiteral("History\u2026"));
}

void MainWindow::OfferInTrayMenu(QAction* command, const QString& caption) {
    trayMenu_->insertAction(trayCommandsEnd_, NewTrayEntry(command, caption));
}

QAction* MainWindow::NewTrayEntry(QAction* command, const QString& caption) {
    auto* entry = new QAction(caption, trayMenu_);
    entry->setObjectName(QStringLiteral("Tray") + command->objectName());
    entry->setCheckable(command->isCheckable());
    entry->setChecked(command->isChecked());
    connect(command, &QAction::toggled, entry, &QAction::setChecked);
    // Qt has toggled the entry's own mark already; the command sets it right.
    connect(entry, &QAction::triggered, command, [command, entry] {
        command->trigger();
        entry->setChecked(command->isChecked());
    });
    return entry;
}

// The shortcuts work only while this window is the active one, so Ctrl+C and
// Ctrl+S in any other window (the configuration dialog) keep their usual meaning.
QAction* MainWindow::AddCommand(QMenu* options, const char* name, const QKeySequence& shortcut,
                                void (Vellicord::*click)()) {
    QAction* action = options->addAction(QString::fromLatin1(name));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (click != nullptr) {
        connect(action, &QAction::triggered, this, [this, click] {
            if (form_ != nullptr)
                (form_->*click)();
        });
    }
    return action;
}

void MainWindow::BuildStatusBar(const Clock& clock) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int index = 0; index < kTextPanels; ++index) {
        panels_[index] = Panel(new QLabel(bar), index + 1);
        bar->addWidget(panels_[index], index == 0 ? 1 : 0);
    }
    bar->addPermanentWidget(Panel(new ClockPanel(clock, bar), kTextPanels + 1));
}

// The menu bar goes up when the window is first shown: creating it loads the
// style's icons and, to read them, every image plugin, which a window that
// mostly stays hidden never needs. Until then the commands live in the menu
// alone (their shortcuts act only in the shown window anyway).
void MainWindow::setVisible(bool visible) {
    if (visible && menuBar()->actions().isEmpty())
        menuBar()->addMenu(options_);
    if (visible)
        ShowPanelTexts();
    QMainWindow::setVisible(visible);
}

// Qt has already toggled the mark; the form decides from the mark as it was.
void MainWindow::PausedTriggered() {
    paused_->setChecked(!paused_->isChecked());
    if (form_ != nullptr)
        form_->Paused_Click();
}

void MainWindow::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

WindowState MainWindow::GetWindowState() const {
    return windowState().testFlag(Qt::WindowMinimized) ? WindowState::Minimized
                                                       : WindowState::Normal;
}

// Qt reports the change through changeEvent before setWindowState returns.
void MainWindow::SetWindowState(WindowState state) {
    setWindowState(state == WindowState::Minimized ? Qt::WindowMinimized : Qt::WindowNoState);
}

void MainWindow::SetVisible(bool visible) {
    if (!visible && inTaskBar_) {
        if (!isMinimized())
            setWindowState(Qt::WindowMinimized);
        return;
    }
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

// A tool window stays out of the task bar and the task switcher.
void MainWindow::HideFromTaskList() {
    setWindowFlag(Qt::Tool, true);
}

void MainWindow::ShowInTaskBar() {
    inTaskBar_ = true;
    setWindowFlag(Qt::Tool, false);
    DblClick();
}

void MainWindow::LeaveTaskBar() {
    if (!inTaskBar_)
        return;
    inTaskBar_ = false;
    const bool shown = isVisible() && !isMinimized();
    setWindowFlag(Qt::Tool, true);
    // New window flags hide the window.
    if (shown)
        show();
}

bool MainWindow::PausedChecked() const {
    return paused_->isChecked();
}

void MainWindow::SetPausedChecked(bool checked) {
    paused_->setChecked(checked);
}

void MainWindow::SetWindowIcon(LineIcon icon) {
    SetWindowIcon(PictureOf(icon));
}

void MainWindow::SetTrayIcon(LineIcon icon) {
    tray_.SetIcon(PictureOf(icon));
}

void MainWindow::SetTrayVisible(bool visible) {
    tray_.SetVisible(visible);
}

// The status display sets the icon on every tick; only a change is drawn.
void MainWindow::SetWindowIcon(IconPicture picture) {
    if (picture == windowPicture_)
        return;
    windowPicture_ = picture;
    setWindowIcon(icons_(picture));
}

void MainWindow::SetPanelText(int index, const std::string& text) {
    if (index < 1 || index > kTextPanels)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall);
    panelTexts_[index - 1] = QString::fromStdString(text);
    // Each new text has the status bar measure every panel's text again; a
    // hidden window's panels get theirs when it shows.
    if (isVisible())
        ShowPanelTexts();
}

void MainWindow::ShowPanelTexts() {
    for (int index = 0; index < kTextPanels; ++index) {
        if (panels_[index]->text() != panelTexts_[index])
            panels_[index]->setText(panelTexts_[index]);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && form_ != nullptr)
        form_->Form_Resize();
}

// The close box only puts the window away; the form decides.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (form_ == nullptr) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    form_->Unload(UnloadMode::FormControlMenu);
}

void MainWindow::DblClick() {
    if (form_ != nullptr)
        form_->TrayArea1_DblClick();
}

}  // namespace vellicord

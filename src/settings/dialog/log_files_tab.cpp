/*
 * Builds the "Log Files" tab and browses the log files through a LogFileBrowser. FillLogList takes
 * the names from the browser into names_ and into the list in the same order, so a list row
 * indexes names_; showing and deleting both rely on that. Show and Collect move only the write-log
 * check box and the keep slider; the list is filled only by FillLogList.
 */
#include "settings/dialog/log_files_tab.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"

namespace vellicord {

LogFilesTab::LogFilesTab(FileSystem& files, MessageBox& messageBox, std::string logFolder)
    : browser_(files, messageBox, std::move(logFolder)) {
    Chk_WriteLog = NewCheckBox("Chk_WriteLog", QStringLiteral("Write Log Files to disk"));
    QWidget* keepRow = nullptr;
    Slider_LogFiles = NewSlider("Slider_LogFiles", QStringLiteral("Number of Log files to keep"),
                                slider_range::KeepLogs, keepRow);
    LV_Logs = new QListWidget;
    LV_Logs->setObjectName(QStringLiteral("LV_Logs"));
    LV_Logs->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(LV_Logs, &QListWidget::itemDoubleClicked, this, [this] { ShowSelectedLog(); });
    Text8 = new QPlainTextEdit;
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setReadOnly(true);
    // Without wrapping, each log line stays on one line of the box.
    Text8->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* remove = NewButton("Command2", QStringLiteral("Delete Selected Log File"));
    connect(remove, &QPushButton::clicked, this, [this] { Command2_Click(); });

    auto* list = new QVBoxLayout;
    list->addWidget(LV_Logs, 1);
    list->addWidget(remove);
    auto* browser = new QHBoxLayout;
    browser->addLayout(list, 1);
    browser->addWidget(Text8, 3);
    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_WriteLog);
    controls->addWidget(keepRow);
    controls->addLayout(browser, 1);
    LayOutTab(this, controls);
}

void LogFilesTab::FillLogList() {
    names_ = browser_.List();
    LV_Logs->clear();
    for (const std::string& name : names_)
        LV_Logs->addItem(QString::fromUtf8(name));
    // clear leaves no current row, so row 0 is chosen again to show the first file; with no files
    // the box keeps its text.
    if (!names_.empty())
        LV_Logs->setCurrentRow(0);
    ShowSelectedLog();
}

void LogFilesTab::ShowSelectedLog() {
    const int row = LV_Logs->currentRow();
    if (row < 0)
        return;
    const auto text = browser_.Read(names_[row]);
    // A file that cannot be read leaves the box showing the previous text.
    if (!text)
        return;
    // The lines end in CR LF; the box wants line feeds only.
    Text8->setPlainText(QString::fromUtf8(*text).remove(QLatin1Char('\r')));
}

void LogFilesTab::Command2_Click() {
    // Only a deletion the browser reports as done refills the list and shows the new first file.
    if (browser_.DeleteSelected(names_, LV_Logs->currentRow()))
        FillLogList();
}

void LogFilesTab::Show(const SettingsForm& form) {
    Chk_WriteLog->setChecked(form.LogToDisk);
    Slider_LogFiles->setValue(form.KeepLogs);
}

void LogFilesTab::Collect(SettingsForm& form) const {
    form.LogToDisk = Chk_WriteLog->isChecked();
    form.KeepLogs = Slider_LogFiles->value();
}

}  // namespace vellicord

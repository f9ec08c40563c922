#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <string>
#include <vector>

#include "settings/dialog/settings_tab.hpp"
#include "settings/log_file_browser.hpp"

namespace vellicord {

// "Log Files": the log settings, and a browser of the daily log files that
// shows one and deletes old ones.
class LogFilesTab : public SettingsTab {
  public:
    LogFilesTab(FileSystem& files, MessageBox& messageBox, std::string logFolder);

    // Lists the log files anew, newest first and selected, and shows it.
    void FillLogList();

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void ShowSelectedLog();
    void Command2_Click();

    LogFileBrowser browser_;
    std::vector<std::string> names_;
    QCheckBox* Chk_WriteLog;
    QSlider* Slider_LogFiles;
    QListWidget* LV_Logs;
    QPlainTextEdit* Text8;
};

}  // namespace vellicord

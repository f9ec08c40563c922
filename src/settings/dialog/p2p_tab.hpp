/*
 * Declares the tab that edits the P2P restart settings and picks their paths.
 */
#pragma once

#include <QCheckBox>
#include <QLineEdit>

#include "settings/dialog/file_picker.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// "P2P": restarting the file-sharing program when it left unfinished files.
class P2PTab : public SettingsTab {
  public:
    explicit P2PTab(FilePicker& picker);

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void GetExePath_Click();
    void GetIncomingPath_Click();

    // Held by reference; the picker must outlive the tab.
    FilePicker& picker_;
    QCheckBox* Chk_RestartP2P;
    QLineEdit* TxtExePath;
    QLineEdit* TxtIncomingPath;
    // The three texts are kept only in these line edits.
    QLineEdit* FileExtension;
};

}  // namespace vellicord

/*
 * Declares the tab that edits whether programs are launched and which ones.
 */
#pragma once

#include <QCheckBox>

#include "settings/dialog/file_picker.hpp"
#include "settings/dialog/item_list_box.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// "Launch Program": the programs started after the first connection.
class LaunchProgramTab : public SettingsTab {
  public:
    explicit LaunchProgramTab(FilePicker& picker);

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void Cmd_Add_Click();
    void Lst_ProgramList_Click();

    // The picker is held by reference and must outlive the tab.
    FilePicker& picker_;
    QCheckBox* Chk_LaunchApp;
    // Its lines keep each path's bytes as chosen.
    ItemListBox* Lst_ProgramList;
};

}  // namespace vellicord

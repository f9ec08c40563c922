#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "settings/dialog/entry_list_view.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// "Dynamic DNS": the host names kept pointing at the line, and the editor of
// their list.
class DynamicDnsTab : public SettingsTab {
  public:
    DynamicDnsTab();

    // The edit fields' starting state: service DtDNS, with its user-name rule.
    void StartEditing();

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void Cmd_AddEntry_Click();
    void Cmd_RemoveEntry_Click();
    void ListView1_DblClick();
    void Combo_DNSService_Click();
    QWidget* NewEditor();

    QCheckBox* Chk_UpdatedtDNS;
    QSlider* DtDNSSlider;
    EntryListView* ListView1;
    QComboBox* Combo_DNSService;
    QLineEdit* TxtHostName;
    QLineEdit* TxtUserName;
    QLineEdit* TxtPassword;
    QLineEdit* TxtServer;
    QWidget* editor_ = nullptr;
};

}  // namespace vellicord

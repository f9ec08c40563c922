#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>

#include "settings/dialog/entry_list_view.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// "Alerts": the speaker while the line is down with its quiet hours, the
// desktop notification and the network message on a loss.
class AlertsTab : public SettingsTab {
  public:
    AlertsTab();

    // The edit fields' starting state: Sunday.
    void StartEditing();

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void Cmd_AddTime_Click();
    void Cmd_RemoveTime_Click();
    void LV_Time_DblClick();
    QLayout* NewTimeEditor();

    QCheckBox* Chk_SoundAlert;
    EntryListView* LV_Time;
    QComboBox* Combo_Day;
    QTimeEdit* DTP_From;
    QTimeEdit* DTP_To;
    QCheckBox* Chk_LossNotification;
    QCheckBox* Chk_NetSend;
    QLineEdit* Txt_Destination;
};

}  // namespace vellicord

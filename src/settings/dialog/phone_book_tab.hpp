#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/dialer.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// The "Connection" tab: which connection profile to keep up, dialling and the
// reboot counters.
class PhoneBookTab : public SettingsTab {
  public:
    // `resetCounter` runs when "Reset Counter" is pressed.
    explicit PhoneBookTab(std::function<void()> resetCounter);

    // Lists the dialer's entries in its order.
    void FillPhoneBook(const Dialer& dialer);
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    // The index of the entry equal to `name`, letter case included; -1 when none is.
    int IndexOf(const std::string& name) const;
    void ChooseEntry(int index);
    // Clears "Auto dial at startup" and "Keep connected".
    void ClearDialing();
    void ShowRebootCount(const std::string& count);

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    std::vector<std::string> entries_;
    QComboBox* comboPhoneEntry;
    QCheckBox* Chk_AutoDial;
    QCheckBox* Chk_KeepConnected;
    QCheckBox* Chk_StartWithWindow;
    QSlider* RebootCount;
    QLineEdit* Txt_RebootCount;
    QSlider* RasRebootSlider;
};

}  // namespace vellicord

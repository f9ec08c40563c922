#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <string>

#include "platform/ports/message_box.hpp"
#include "platform/ports/reachability.hpp"
#include "settings/dialog/item_list_box.hpp"
#include "settings/dialog/settings_tab.hpp"

namespace vellicord {

// "DNS Resolution Check": the hosts checked while the line is up, their test,
// and what a failed check leads to.
class HostCheckTab : public SettingsTab {
  public:
    // `showStatus` puts a text into the dialog's status bar.
    HostCheckTab(Reachability& reachability, MessageBox& messageBox,
                 std::function<void(const std::string&)> showStatus);

    // Enables the controls that only matter while the check is on.
    void Chk_CheckHost_Click();

    void Show(const SettingsForm& form) override;
    void Collect(SettingsForm& form) const override;

  private:
    void CmdAddHost_Click();
    void CmdDNSTest_Click();
    QLayout* NewHostEditor();

    Reachability& reachability_;
    MessageBox& messageBox_;
    std::function<void(const std::string&)> showStatus_;
    QCheckBox* Chk_CheckHost;
    ItemListBox* ListDNSHostName;
    QLineEdit* TxtDNSHostName;
    QPushButton* CmdDNSTest;
    QSlider* Slider1;
    QCheckBox* Chk_Reconnect;
    QCheckBox* Chk_Reboot;
    QSlider* DNSRebootSlider;
};

}  // namespace vellicord

#pragma once

#include <QDialog>
#include <QStatusBar>
#include <QTabWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/dialog/admin_ports.hpp"
#include "settings/dialog/alerts_tab.hpp"
#include "settings/dialog/dynamic_dns_tab.hpp"
#include "settings/dialog/host_check_tab.hpp"
#include "settings/dialog/log_files_tab.hpp"
#include "settings/dialog/phone_book_tab.hpp"

namespace vellicord {

// The configuration dialog: shows every setting, edits the lists, and writes
// them all when the user presses "Apply". However it closes, it hands back
// to the main window by running Initialize, and then deletes itself.
//
//   auto* dialog = new Admin(std::move(ports));
//   dialog->Form_Load();  // fills the dialog and shows it, modeless
class Admin : public QDialog {
  public:
    explicit Admin(AdminPorts ports);

    void Form_Load();
    // Fills every setting's control but the phone-book entry from the store.
    void LoadSettings();
    // Writes every setting from the controls. Refused input and a store that
    // cannot be written are shown in a message box; false then, and nothing
    // is saved.
    bool SaveSettings();

    // Every way of closing ends here.
    void done(int result) override;

  private:
    void Cmd_SaveChanges_Click();
    void Cmd_ResetReboot_Click();
    void Form_Unload();
    void ChoosePhoneEntry();
    void FitToScreen();
    void ShowStatus(const std::string& text);
    // Runs `step`; a store error is shown after `failure` and gives false.
    bool Attempt(std::string_view failure, const std::function<void()>& step);
    QWidget* NewBanner();
    QLayout* NewButtons();
    void AddTabs();

    AdminPorts ports_;
    QTabWidget* SSTab1;
    QStatusBar* StatusBar1;
    PhoneBookTab* phoneBook_;
    DynamicDnsTab* dynamicDns_;
    HostCheckTab* hostCheck_;
    LogFilesTab* logFiles_;
    AlertsTab* alerts_;
    std::vector<SettingsTab*> settingsTabs_;
    bool unloaded_ = false;
};

}  // namespace vellicord

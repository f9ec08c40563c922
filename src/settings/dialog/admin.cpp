/*
 * Builds the settings dialog: a banner with the product link, the settings tabs, an About tab, the
 * Apply and Cancel buttons and a status bar. Form_Load reads the stored settings into every tab.
 * Apply collects them from all tabs, checks them and writes them back. Closing in any way ends in
 * Form_Unload, which schedules the dialog's deletion and calls the Initialize port once.
 */
#include "settings/dialog/admin.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include "monitor/product_version.hpp"
#include "platform/ports/run_time_error.hpp"
#include "services/update_url.hpp"
#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/launch_program_tab.hpp"
#include "settings/dialog/p2p_tab.hpp"
#include "settings/dialog/smtp_tab.hpp"
#include "settings/dialog/web_link_label.hpp"

namespace vellicord {

namespace {

// Prefixes of the message shown when a step fails; the error's description follows.
constexpr std::string_view kReadFailure = "The settings could not be read: ";
constexpr std::string_view kSaveFailure = "The settings could not be saved: ";

// A tab page that does not fit a small screen (or large text) scrolls, so the
// buttons below the tabs stay on the screen.
QWidget* Scrolling(QWidget* page) {
    // The area becomes the page's parent. Because it resizes the page to fit, it scrolls only when
    // the page needs more room than the area gives.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

std::string WebPageOf(Settings& settings) {
    // A failure while reading the setting still leaves the banner a link to the built-in page.
    try {
        return ProductWebPageUrl(settings);
    } catch (const RunTimeError&) {
        return std::string(service_url::ProductWebPageDefault);
    }
}

}  // namespace

// Only widgets are built here; no setting is read before Form_Load.
Admin::Admin(AdminPorts ports) : ports_(std::move(ports)) {
    setObjectName(QStringLiteral("Admin"));
    setModal(false);
    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // One row of tabs; on a narrow screen it scrolls instead of cutting captions.
    SSTab1->tabBar()->setUsesScrollButtons(true);
    SSTab1->tabBar()->setElideMode(Qt::ElideNone);
    // StatusBar1 exists only after this call, so the host tab's status callback must not run
    // during construction.
    AddTabs();
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewBanner());
    layout->addWidget(SSTab1);
    layout->addLayout(NewButtons());
    layout->addWidget(StatusBar1);
}

void Admin::AddTabs() {
    MessageBox& messageBox = ports_.messageBox;
    phoneBook_ = new PhoneBookTab([this] { Cmd_ResetReboot_Click(); });
    dynamicDns_ = new DynamicDnsTab;
    hostCheck_ = new HostCheckTab(ports_.reachability, messageBox,
                                  [this](const std::string& text) { ShowStatus(text); });
    auto* launchProgram = new LaunchProgramTab(*ports_.filePicker);
    auto* smtp = new SmtpTab(messageBox, *ports_.filePicker);
    auto* p2p = new P2PTab(*ports_.filePicker);
    logFiles_ = new LogFilesTab(ports_.files, messageBox, ports_.logFolder);
    alerts_ = new AlertsTab;
    // This order is both the visiting order of Show and Collect and the index into captions below.
    // A new tab needs its caption at the same position.
    settingsTabs_ = {phoneBook_, dynamicDns_, hostCheck_, launchProgram,
                     smtp,       p2p,         logFiles_,  alerts_};

    // Each access key is used once in the row.
    const char* const captions[] = {"&Connection",     "&Dynamic DNS", "DNS &Resolution Check",
                                    "&Launch Program", "&SMTP",        "&P2P",
                                    "Log &Files",      "&Alerts"};
    for (std::size_t index = 0; index < settingsTabs_.size(); ++index)
        SSTab1->addTab(Scrolling(settingsTabs_[index]), QString::fromLatin1(captions[index]));
    // About is added outside settingsTabs_, so it is never loaded or collected.
    SSTab1->addTab(NewHelpText("Help_About", QString::fromUtf8(help_text::About)),
                   QStringLiteral("A&bout"));
}

QWidget* Admin::NewBanner() {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("Picture2"));
    banner->setFrameShape(QFrame::StyledPanel);
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(palette);

    auto* product = new QLabel(QString::fromStdString(ProductCaption()));
    QFont font = product->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    product->setFont(font);
    const std::string address = WebPageOf(ports_.settings);
    // The click opens the same copied address the label shows.
    auto* link = new WebLinkLabel(address, [this, address] { ports_.shell.Open(address); });

    auto* row = new QHBoxLayout(banner);
    row->addWidget(product);
    row->addStretch();
    row->addWidget(link, 0, Qt::AlignBottom);
    return banner;
}

QLayout* Admin::NewButtons() {
    auto* apply = NewButton("Cmd_SaveChanges", QStringLiteral("Apply"));
    connect(apply, &QPushButton::clicked, this, [this] { Cmd_SaveChanges_Click(); });
    auto* cancel = NewButton("Command1", QStringLiteral("Cancel"));
    // Cancel, like Apply's accept, ends in done and so in Form_Unload.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(apply);
    row->addStretch();
    row->addWidget(cancel);
    return row;
}

void Admin::Form_Load() {
    // The phone book is filled before the settings are loaded, because ChoosePhoneEntry looks the
    // stored name up in it.
    phoneBook_->FillPhoneBook(*ports_.dialer);
    const bool loaded = Attempt(kReadFailure, [this] { LoadSettings(); });
    // Controls that could not be filled hold defaults, not the user's
    // settings: "Apply" must never write them over the stored ones.
    if (!loaded)
        findChild<QPushButton*>(QStringLiteral("Cmd_SaveChanges"))->setEnabled(false);
    hostCheck_->Chk_CheckHost_Click();
    setWindowTitle(QString::fromStdString(ports_.caption));
    FitToScreen();
    show();
    // The entry is chosen only when loading worked, because choosing may save the settings, and
    // that must not happen with default values.
    if (loaded && phoneBook_->EntryCount() > 0)
        Attempt(kReadFailure, [this] { ChoosePhoneEntry(); });
    logFiles_->FillLogList();
    dynamicDns_->StartEditing();
    alerts_->StartEditing();
}

// The size the dialog was designed for, or as much of it as the screen holds.
void Admin::FitToScreen() {
    constexpr QSize kDesignSize(980, 640);
    QSize wanted = sizeHint().expandedTo(kDesignSize);
    if (const QScreen* shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() * 0.95);
    resize(wanted);
}

void Admin::ChoosePhoneEntry() {
    const std::string stored = ports_.settings.GetSetting(section::Settings, "PhoneEntry");
    const int index = phoneBook_->IndexOf(stored);
    if (index >= 0) {
        phoneBook_->ChooseEntry(index);
        ports_.dialer->SetEntryName(stored);
        return;
    }
    // When the stored name is not in the phone book, the first entry is taken and dialing is
    // cleared. The settings are saved at once so the stored entry matches the dialog; a refused
    // save only shows its message.
    ShowStatus("No connection selected.");
    phoneBook_->ChooseEntry(0);
    phoneBook_->ClearDialing();
    SaveSettings();
}

void Admin::LoadSettings() {
    // The settings are read once, and every tab shows them from that same form.
    const SettingsForm form = ReadSettingsForm(ports_.settings);
    for (SettingsTab* tab : settingsTabs_)
        tab->Show(form);
}

bool Admin::SaveSettings() {
    SettingsForm form;
    // Every tab adds its part before FormRefusal judges the whole form, so a refusal writes
    // nothing at all.
    for (const SettingsTab* tab : settingsTabs_)
        tab->Collect(form);
    if (const auto refusal = FormRefusal(form)) {
        ports_.messageBox.Show(*refusal, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
        return false;
    }
    return Attempt(kSaveFailure, [&] { WriteSettingsForm(ports_.settings, form); });
}

void Admin::Cmd_SaveChanges_Click() {
    // A refused or failed save keeps the dialog open, with everything as typed.
    if (SaveSettings())
        accept();
}

void Admin::Cmd_ResetReboot_Click() {
    Attempt(kSaveFailure, [this] {
        // The count is written and then read back, so the tab shows what is actually stored.
        ports_.settings.SaveSetting(section::Settings, "CurrentRebootCount", "0");
        phoneBook_->ShowRebootCount(
            ports_.settings.GetSetting(section::Settings, "CurrentRebootCount", 0));
    });
}

void Admin::done(int result) {
    // accept and reject both end here; Form_Unload runs after the base class has set the result
    // and hidden the dialog.
    QDialog::done(result);
    Form_Unload();
}

void Admin::Form_Unload() {
    // A second done call finds the flag set, so the deletion and Initialize happen only once.
    if (unloaded_)
        return;
    unloaded_ = true;
    // Deletion waits for the event loop, so this method and its callers can still use the object.
    deleteLater();
    if (ports_.Initialize)
        ports_.Initialize();
}

void Admin::ShowStatus(const std::string& text) {
    StatusBar1->showMessage(QString::fromUtf8(text));
    // The host test blocks between its texts; each must show at once.
    StatusBar1->repaint();
}

// Only RunTimeError is turned into a message and false; any other exception passes through to the
// caller.
bool Admin::Attempt(std::string_view failure, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const RunTimeError& error) {
        ports_.messageBox.Show(std::string(failure) + error.Description(), MessageBoxButtons::Ok,
                               MessageBoxIcon::Exclamation);
        return false;
    }
}

}  // namespace vellicord

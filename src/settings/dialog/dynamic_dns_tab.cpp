/*
 * Builds the Dynamic DNS tab: an on/off box, a check-period slider, the list of service entries
 * and the editor that feeds it. The service chosen in the editor drives the user-name field and
 * the Server row through Combo_DNSService_Click, using UserNameFieldFor and TakesOwnServer.
 * Entries are built by DynamicDnsEntryFrom and read back by DynamicDnsFieldsFrom. Show and Collect
 * move the whole tab to and from a SettingsForm.
 */
#include "settings/dialog/dynamic_dns_tab.hpp"

#include <QFormLayout>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"
#include "settings/list_entries.hpp"

namespace vellicord {

namespace {

// The index of the password caption among ListView1's columns, so that column shows stars.
constexpr int kPasswordColumn = 3;

}  // namespace

DynamicDnsTab::DynamicDnsTab() {
    Chk_UpdatedtDNS = NewCheckBox("Chk_UpdatedtDNS", QStringLiteral("Update Dynamic DNS"));
    // NewSlider fills this with the widget that holds the label, the slider and its value.
    QWidget* periodRow = nullptr;
    DtDNSSlider = NewSlider("DtDNSSlider", QString(captions::kCheckPeriod),
                            slider_range::DtDNSCheckTime, periodRow);
    ListView1 = new EntryListView("ListView1",
                                  {QStringLiteral("Dynamic Service"), QStringLiteral("Domain"),
                                   QString(captions::kUserNameColumn),
                                   QString(captions::kPasswordColumn), QStringLiteral("Server")},
                                  kPasswordColumn);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_UpdatedtDNS);
    // Kept because Combo_DNSService_Click needs the editor's form layout to hide the Server row.
    editor_ = NewEditor();
    controls->addWidget(editor_);
    controls->addWidget(ListView1, 1);
    controls->addWidget(periodRow);
    LayOutTab(this, controls,
              NewHelpText("Help_DynamicDNS", QString::fromUtf8(help_text::DynamicDns)));
}

QWidget* DynamicDnsTab::NewEditor() {
    Combo_DNSService = new QComboBox;
    Combo_DNSService->setObjectName(QStringLiteral("Combo_DNSService"));
    Combo_DNSService->addItem(QString::fromUtf8(kDtDnsService.data(), kDtDnsService.size()));
    Combo_DNSService->addItem(QString::fromUtf8(kDynDnsService.data(), kDynDnsService.size()));
    // Connected only after both items are added. Adding the first item changes the current text,
    // and the handler needs TxtUserName and editor_, which do not exist yet at that point.
    connect(Combo_DNSService, &QComboBox::currentTextChanged, this,
            [this] { Combo_DNSService_Click(); });
    TxtHostName = NewLineEdit("TxtHostName");
    TxtUserName = NewLineEdit("TxtUserName");
    TxtPassword = NewLineEdit("TxtPassword");
    TxtPassword->setEchoMode(QLineEdit::Password);
    TxtServer = NewLineEdit("TxtServer");
    TxtServer->setPlaceholderText(QStringLiteral("the service's own"));
    auto* add = NewButton("Cmd_AddEntry", QString(captions::kAdd));
    connect(add, &QPushButton::clicked, this, [this] { Cmd_AddEntry_Click(); });
    auto* remove = NewButton("Cmd_RemoveEntry", QString(captions::kRemove));
    connect(remove, &QPushButton::clicked, this, [this] { Cmd_RemoveEntry_Click(); });

    return NewEntryEditor({{QStringLiteral("Dynamic DNS Service:"), Combo_DNSService},
                           {QStringLiteral("DNS host name:"), TxtHostName},
                           {QStringLiteral("User name:"), TxtUserName},
                           {QStringLiteral("DNS password:"), TxtPassword},
                           {QStringLiteral("Server:"), TxtServer}},
                          add, remove);
}

void DynamicDnsTab::StartEditing() {
    Combo_DNSService->setCurrentText(QString::fromUtf8(kDtDnsService.data(), kDtDnsService.size()));
    // Called directly because setting text that is already current emits no change signal, so the
    // user-name rule would otherwise not be applied.
    Combo_DNSService_Click();
}

void DynamicDnsTab::Combo_DNSService_Click() {
    const UserNameField field = UserNameFieldFor(BytesOf(Combo_DNSService->currentText()));
    // Overwrites any user name that was typed with the text the service's rule gives.
    TxtUserName->setText(QString::fromUtf8(field.text));
    TxtUserName->setEnabled(field.enabled);
    // The field goes with its label: shown only where the service takes it.
    if (auto* rows = qobject_cast<QFormLayout*>(editor_->layout()))
        rows->setRowVisible(TxtServer, TakesOwnServer(BytesOf(Combo_DNSService->currentText())));
}

void DynamicDnsTab::Cmd_AddEntry_Click() {
    const auto entry =
        DynamicDnsEntryFrom({BytesOf(Combo_DNSService->currentText()), TextOf(TxtHostName),
                             TextOf(TxtUserName), TextOf(TxtPassword), TextOf(TxtServer)});
    // When DynamicDnsEntryFrom refuses the input, the fields stay as typed so they can be
    // corrected.
    if (!entry)
        return;
    ListView1->Append(*entry);
    TxtPassword->clear();
    TxtHostName->clear();
    TxtServer->clear();
    // This runs the service handler only if the service actually changes, and that handler resets
    // the user name. If the service stays the same, the user name is kept for the next entry.
    Combo_DNSService->setCurrentText(QString::fromUtf8(kDtDnsService.data(), kDtDnsService.size()));
}

void DynamicDnsTab::Cmd_RemoveEntry_Click() {
    if (ListView1->SelectedRow() >= 0)
        ListView1->RemoveRow(ListView1->SelectedRow());
}

void DynamicDnsTab::ListView1_DblClick() {
    const int row = ListView1->SelectedRow();
    if (row < 0)
        return;
    const DynamicDnsFields fields = DynamicDnsFieldsFrom(ListView1->Row(row));
    // The service is set before the other fields. Its change handler rewrites the user-name field,
    // and ShowText then overwrites that with the stored name.
    Combo_DNSService->setCurrentText(QString::fromUtf8(fields.Service));
    // ShowText keeps each stored value's bytes, so Add returns them unchanged unless they were
    // edited.
    ShowText(TxtHostName, fields.Host);
    ShowText(TxtUserName, fields.User);
    ShowText(TxtPassword, fields.Password);
    ShowText(TxtServer, fields.Server);
    // The entry comes back only when Add is pressed again.
    ListView1->RemoveRow(row);
}

void DynamicDnsTab::Show(const SettingsForm& form) {
    Chk_UpdatedtDNS->setChecked(form.UpdateDtDNS);
    DtDNSSlider->setValue(form.DtDNSCheckTime);
    ListView1->SetRows(form.DynamicDNS);
}

void DynamicDnsTab::Collect(SettingsForm& form) const {
    form.UpdateDtDNS = Chk_UpdatedtDNS->isChecked();
    form.DtDNSCheckTime = DtDNSSlider->value();
    // The rows come back in displayed order.
    form.DynamicDNS = ListView1->Rows();
}

}  // namespace vellicord

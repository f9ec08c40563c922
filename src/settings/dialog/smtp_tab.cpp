/*
 * Builds the "SMTP" tab: a send check box, an editor of six fields with Add and Remove, the list
 * of mail entries and a row for an extra CA file. Add turns the fields into an entry through
 * SmtpEntryFrom and SmtpPortRefusal and appends it; a double-click moves a row back into the
 * fields for editing. Show and Collect move the rows, the check box and the CA path between form
 * and controls.
 */
#include "settings/dialog/smtp_tab.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"
#include "settings/list_entries.hpp"

namespace vellicord {

namespace {

// The Password header's index among the six columns, counted from 0: To, From, Server, Port,
// UserName, Password; it must change if the headers are reordered.
constexpr int kPasswordColumn = 5;

}  // namespace

SmtpTab::SmtpTab(MessageBox& messageBox, FilePicker& picker)
    : messageBox_(messageBox), picker_(picker) {
    Chk_SendEmail = NewCheckBox("Chk_SendEmail", QStringLiteral("Send E-mail on connect"));
    LV_SMTP =
        new EntryListView("LV_SMTP",
                          {QString(captions::kToColumn), QString(captions::kFromColumn),
                           QStringLiteral("Server"), QStringLiteral("Port"),
                           QString(captions::kUserNameColumn), QString(captions::kPasswordColumn)},
                          kPasswordColumn);
    connect(LV_SMTP, &QTreeWidget::itemDoubleClicked, this, [this] { LV_SMTP_DblClick(); });

    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_SendEmail);
    controls->addWidget(NewEditor());
    controls->addWidget(LV_SMTP, 1);
    controls->addWidget(NewTrustRow());
    LayOutTab(this, controls, NewHelpText("Help_SMTP", QString::fromUtf8(help_text::Smtp)));
}

QWidget* SmtpTab::NewEditor() {
    TxtSmtpTo = NewLineEdit("TxtSmtpTo");
    TxtsmtpFrom = NewLineEdit("TxtsmtpFrom");
    TxtSmtpServer = NewLineEdit("TxtSmtpServer");
    TxtSmtpPort = NewLineEdit("TxtSmtpPort");
    TxtSmtpPort->setMaximumWidth(80);
    TxtSMTPUser = NewLineEdit("TxtSMTPUser");
    TxtsmtpPassword = NewLineEdit("TxtsmtpPassword");
    // Hides the typed password while it is entered.
    TxtsmtpPassword->setEchoMode(QLineEdit::Password);
    auto* add = NewButton("Cmd_AddSmtp", QString(captions::kAdd));
    connect(add, &QPushButton::clicked, this, [this] { Cmd_AddSmtp_Click(); });
    auto* remove = NewButton("Cmd_RemoveSMTP", QString(captions::kRemove));
    connect(remove, &QPushButton::clicked, this, [this] { Cmd_RemoveSMTP_Click(); });

    return NewEntryEditor({{QString(captions::kToLabel), TxtSmtpTo},
                           {QString(captions::kFromLabel), TxtsmtpFrom},
                           {QStringLiteral("SMTP Server:"), TxtSmtpServer},
                           {QStringLiteral("Port:"), TxtSmtpPort},
                           {QStringLiteral("UserName:"), TxtSMTPUser},
                           {QStringLiteral("Password:"), TxtsmtpPassword}},
                          add, remove);
}

QWidget* SmtpTab::NewTrustRow() {
    TxtCAFile = NewLineEdit("TxtCAFile");
    TxtCAFile->setPlaceholderText(QStringLiteral("none: the system's authorities only"));
    auto* choose = NewButton("GetCAFile", QStringLiteral(".."),
                             QStringLiteral("Choose the certificate authority file"));
    connect(choose, &QPushButton::clicked, this, [this] { GetCAFile_Click(); });
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Zero margins line the row's label and field up with the other controls in the tab's layout.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Extra CA file:")));
    layout->addWidget(TxtCAFile, 1);
    layout->addWidget(choose);
    return row;
}

void SmtpTab::GetCAFile_Click() {
    if (const auto path = picker_.ChooseFile("Choose the certificate authority file"))
        ShowText(TxtCAFile, *path);
}

void SmtpTab::Cmd_AddSmtp_Click() {
    // The fields are read once into SmtpFields so the check and the entry use the same texts.
    const SmtpFields fields{TextOf(TxtSmtpTo),   TextOf(TxtsmtpFrom), TextOf(TxtSmtpServer),
                            TextOf(TxtSmtpPort), TextOf(TxtSMTPUser), TextOf(TxtsmtpPassword)};
    const auto entry = SmtpEntryFrom(fields);
    // When SmtpEntryFrom gives no entry, nothing is added and no message shows, even for a bad
    // port.
    if (!entry)
        return;
    // The report reads the port as a number; anything else would stop it.
    if (const auto refusal = SmtpPortRefusal(fields.Port)) {
        messageBox_.Show(*refusal, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
        return;
    }
    LV_SMTP->Append(*entry);
    // The port field is left out, so its value stays for the next entry.
    for (QLineEdit* field : {TxtSmtpTo, TxtsmtpFrom, TxtSmtpServer, TxtSMTPUser, TxtsmtpPassword})
        field->clear();
}

void SmtpTab::Cmd_RemoveSMTP_Click() {
    // SelectedRow is negative when no row is selected.
    if (LV_SMTP->SelectedRow() >= 0)
        LV_SMTP->RemoveRow(LV_SMTP->SelectedRow());
}

void SmtpTab::LV_SMTP_DblClick() {
    const int row = LV_SMTP->SelectedRow();
    if (row < 0)
        return;
    const SmtpFields fields = SmtpFieldsFrom(LV_SMTP->Row(row));
    ShowText(TxtSmtpTo, fields.To);
    ShowText(TxtsmtpFrom, fields.From);
    ShowText(TxtSmtpServer, fields.Server);
    ShowText(TxtSmtpPort, fields.Port);
    ShowText(TxtSMTPUser, fields.User);
    ShowText(TxtsmtpPassword, fields.Password);
    // The row leaves the list at once; Add appends the edited entry again, and without Add it
    // stays out of the list.
    LV_SMTP->RemoveRow(row);
}

void SmtpTab::Show(const SettingsForm& form) {
    LV_SMTP->SetRows(form.SMTP);
    Chk_SendEmail->setChecked(form.SendEmail);
    ShowText(TxtCAFile, form.TrustedCAFile);
}

void SmtpTab::Collect(SettingsForm& form) const {
    form.SMTP = LV_SMTP->Rows();
    form.SendEmail = Chk_SendEmail->isChecked();
    // The placeholder is only shown, not part of the text, so an empty field is collected as
    // empty.
    form.TrustedCAFile = TextOf(TxtCAFile);
}

}  // namespace vellicord

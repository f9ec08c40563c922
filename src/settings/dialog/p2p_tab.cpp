/*
 * Builds the "P2P" tab: a restart check box and a grid of three labelled fields, the program path,
 * the temporary folder and the file extension, the first two with a ".." button that opens the
 * file picker. A chosen path replaces the field's text; a cancelled dialog leaves it. Show and
 * Collect move the three texts and the check box between form and controls as they stand, without
 * checking them.
 */
#include "settings/dialog/p2p_tab.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/list_entries.hpp"

namespace vellicord {

P2PTab::P2PTab(FilePicker& picker) : picker_(picker) {
    Chk_RestartP2P = NewCheckBox("Chk_RestartP2P",
                                 QStringLiteral("Restart P2P app when uncomplete files present"));
    TxtExePath = NewLineEdit("TxtExePath");
    TxtIncomingPath = NewLineEdit("TxtIncomingPath");
    FileExtension = NewLineEdit("FileExtension");
    // The extension is short, so the field is kept narrow and, below, aligned left in its grid
    // cell rather than stretched.
    FileExtension->setMaximumWidth(100);
    auto* exe = NewButton("GetExePath", QStringLiteral(".."), QStringLiteral("Choose the program"));
    connect(exe, &QPushButton::clicked, this, [this] { GetExePath_Click(); });
    auto* incoming = NewButton("GetIncomingPath", QStringLiteral(".."),
                               QStringLiteral("Choose the temporary folder"));
    connect(incoming, &QPushButton::clicked, this, [this] { GetIncomingPath_Click(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Exe path:")), 0, 0);
    fields->addWidget(TxtExePath, 0, 1);
    fields->addWidget(exe, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("P2P Temp path:")), 1, 0);
    fields->addWidget(TxtIncomingPath, 1, 1);
    fields->addWidget(incoming, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("File Extension:")), 2, 0);
    fields->addWidget(FileExtension, 2, 1, Qt::AlignLeft);
    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_RestartP2P);
    controls->addLayout(fields);
    controls->addStretch();
    LayOutTab(this, controls, NewHelpText("Help_P2P", QString::fromUtf8(help_text::P2P)));
}

void P2PTab::GetExePath_Click() {
    if (const auto path = picker_.ChooseFile("Choose the P2P program"))
        ShowText(TxtExePath, *path);
}

void P2PTab::GetIncomingPath_Click() {
    // The folder goes through WithTrailingSlash before it is shown.
    if (const auto folder = picker_.ChooseFolder("Choose the P2P temporary folder"))
        ShowText(TxtIncomingPath, WithTrailingSlash(*folder));
}

void P2PTab::Show(const SettingsForm& form) {
    ShowText(TxtIncomingPath, form.P2PIncomingPath);
    ShowText(TxtExePath, form.P2PExePath);
    ShowText(FileExtension, form.P2PExtension);
    Chk_RestartP2P->setChecked(form.RestartP2P);
}

void P2PTab::Collect(SettingsForm& form) const {
    // Typed text is taken as is; nothing here checks that the paths exist.
    form.P2PIncomingPath = TextOf(TxtIncomingPath);
    form.P2PExePath = TextOf(TxtExePath);
    form.P2PExtension = TextOf(FileExtension);
    form.RestartP2P = Chk_RestartP2P->isChecked();
}

}  // namespace vellicord

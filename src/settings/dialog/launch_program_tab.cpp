/*
 * Builds the "Launch Program" tab: a check box, the program list and Add and Remove buttons beside
 * the help text. Add asks the file picker for a path and appends it; Remove drops the selected
 * line; Show and Collect move the check box and the whole list, in order, between form and
 * controls.
 */
#include "settings/dialog/launch_program_tab.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"

namespace vellicord {

LaunchProgramTab::LaunchProgramTab(FilePicker& picker) : picker_(picker) {
    Chk_LaunchApp = NewCheckBox("Chk_LaunchApp", QStringLiteral("Launch Program on first connect"));
    Lst_ProgramList = new ItemListBox("Lst_ProgramList");
    connect(Lst_ProgramList, &QListWidget::itemClicked, this, [this] { Lst_ProgramList_Click(); });
    auto* add = NewButton("Cmd_Add", QString(captions::kAdd));
    connect(add, &QPushButton::clicked, this, [this] { Cmd_Add_Click(); });
    auto* remove = NewButton("Cmd_Remove", QString(captions::kRemove));
    connect(remove, &QPushButton::clicked, Lst_ProgramList, &ItemListBox::RemoveSelected);

    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_LaunchApp);
    controls->addWidget(new QLabel(QStringLiteral("Program list:")));
    controls->addWidget(Lst_ProgramList, 1);
    controls->addLayout(NewButtonRow(add, remove));
    LayOutTab(this, controls,
              NewHelpText("Help_LaunchProgram", QString::fromUtf8(help_text::LaunchProgram)));
}

void LaunchProgramTab::Cmd_Add_Click() {
    // A cancelled dialog gives no path and adds nothing; a path already listed is added again.
    if (const auto path = picker_.ChooseFile("Add a program"))
        Lst_ProgramList->Append(*path);
}

// The tooltip belongs to the whole list, so it shows the last clicked path wherever the pointer
// rests on the list.
void LaunchProgramTab::Lst_ProgramList_Click() {
    // A long path can be read whole in the tooltip.
    if (const QListWidgetItem* line = Lst_ProgramList->currentItem())
        Lst_ProgramList->setToolTip(line->text());
}

void LaunchProgramTab::Show(const SettingsForm& form) {
    Chk_LaunchApp->setChecked(form.LaunchApps);
    Lst_ProgramList->SetItems(form.Applist);
}

void LaunchProgramTab::Collect(SettingsForm& form) const {
    form.LaunchApps = Chk_LaunchApp->isChecked();
    form.Applist = Lst_ProgramList->Items();
}

}  // namespace vellicord

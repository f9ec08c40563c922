/*
 * Builds the Alerts tab: a speaker check box, a list of quiet-hour ranges with its day-and-time
 * editor, and the two loss-notice options. Show copies a SettingsForm into the controls and
 * Collect copies them back. The list is edited only by moving rows between the editor and the
 * list, through add, remove and double-click. Times are written and read in one 24-hour "HH:mm"
 * format, so a stored cell such as "22:00" reads back as the same time.
 */
#include "settings/dialog/alerts_tab.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "eventlog/date_time.hpp"
#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"

namespace vellicord {

namespace {

// Used for the pickers' display, for the cells that are written and for the cells that are parsed,
// so every cell is read with the format that wrote it.
const QString kTimeFormat = QStringLiteral("HH:mm");

QTimeEdit* NewTimePicker(const char* name, QTime time) {
    auto* picker = new QTimeEdit(time);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(kTimeFormat);
    return picker;
}

// Sunday to Saturday, named as the quiet hours read them.
QStringList DayNames() {
    QStringList names;
    // A fixed Sunday plus 0 to 6 days gives the seven names in week order, each from WeekdayName,
    // so the stored day text matches that function's naming.
    const LocalTime sunday = MakeLocalTime(2023, 1, 1);
    for (int day = 0; day < 7; ++day)
        names << QString::fromStdString(WeekdayName(sunday + std::chrono::days(day)));
    return names;
}

}  // namespace

AlertsTab::AlertsTab() {
    Chk_SoundAlert =
        NewCheckBox("Chk_SoundAlert", QStringLiteral("Internal speaker beep on disconnect"));
    LV_Time = new EntryListView("LV_Time", {QStringLiteral("Day"), QString(captions::kFromColumn),
                                            QString(captions::kToColumn)});
    connect(LV_Time, &QTreeWidget::itemDoubleClicked, this, [this] { LV_Time_DblClick(); });
    Chk_LossNotification =
        NewCheckBox("Chk_LossNotification",
                    QStringLiteral("Show a desktop notification when the line is lost"));
    Chk_NetSend = NewCheckBox("Chk_NetSend", QStringLiteral("Net Send on disconnect"));
    Txt_Destination = NewLineEdit("Txt_Destination");

    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_SoundAlert);
    controls->addWidget(new QLabel(QStringLiteral("Exclude time range:")));
    controls->addLayout(NewTimeEditor());
    controls->addWidget(LV_Time, 1);
    controls->addWidget(Chk_LossNotification);
    controls->addWidget(Chk_NetSend);
    auto* destination = new QFormLayout;
    destination->addRow(QStringLiteral("Destination:"), Txt_Destination);
    controls->addLayout(destination);
    LayOutTab(this, controls, NewHelpText("Help_Alerts", QString::fromUtf8(help_text::Alerts)));
}

QLayout* AlertsTab::NewTimeEditor() {
    Combo_Day = new QComboBox;
    Combo_Day->setObjectName(QStringLiteral("Combo_Day"));
    Combo_Day->addItems(DayNames());
    // The starting range is 22:00 to 08:00. From may be later than To, for a range that runs past
    // midnight.
    DTP_From = NewTimePicker("DTP_From", QTime(22, 0));
    DTP_To = NewTimePicker("DTP_To", QTime(8, 0));
    auto* add = NewButton("Cmd_AddTime", QStringLiteral("+"), QStringLiteral("Add Time Range"));
    connect(add, &QPushButton::clicked, this, [this] { Cmd_AddTime_Click(); });
    auto* remove =
        NewButton("Cmd_RemoveTime", QStringLiteral("-"), QStringLiteral("Remove Time Range"));
    connect(remove, &QPushButton::clicked, this, [this] { Cmd_RemoveTime_Click(); });
    // Makes the buttons nearly square: the width is the hint's height plus 8, so a height of 30
    // gives 38 pixels.
    for (QPushButton* button : {add, remove})
        button->setFixedWidth(button->sizeHint().height() + 8);

    auto* editor = new QHBoxLayout;
    editor->addWidget(Combo_Day);
    editor->addWidget(new QLabel(QString(captions::kFromLabel)));
    editor->addWidget(DTP_From);
    editor->addWidget(new QLabel(QString(captions::kToLabel)));
    editor->addWidget(DTP_To);
    editor->addStretch();
    editor->addWidget(add);
    editor->addWidget(remove);
    return editor;
}

void AlertsTab::StartEditing() {
    Combo_Day->setCurrentIndex(0);
}

void AlertsTab::Cmd_AddTime_Click() {
    // Each press appends one row. Nothing here checks for a duplicate range, or for From equal to
    // To.
    LV_Time->Append({BytesOf(Combo_Day->currentText()),
                     BytesOf(DTP_From->time().toString(kTimeFormat)),
                     BytesOf(DTP_To->time().toString(kTimeFormat))});
}

void AlertsTab::Cmd_RemoveTime_Click() {
    // With nothing selected, SelectedRow gives -1 and no row is removed.
    if (LV_Time->SelectedRow() >= 0)
        LV_Time->RemoveRow(LV_Time->SelectedRow());
}

// Editing works by taking the row out and adding it again: the row fills the editor and leaves the
// list, and comes back only if "+" is pressed.
void AlertsTab::LV_Time_DblClick() {
    const int row = LV_Time->SelectedRow();
    if (row < 0)
        return;
    const Entry entry = LV_Time->Row(row);
    // This combo box is not editable, so text that matches no day leaves the current day selected.
    Combo_Day->setCurrentText(QString::fromUtf8(entry.at(0)));
    for (const auto& [picker, cell] :
         {std::pair{DTP_From, entry.at(1)}, std::pair{DTP_To, entry.at(2)}}) {
        // A cell that does not parse as HH:mm, such as "8pm", leaves that picker at its current
        // time.
        const QTime time = QTime::fromString(QString::fromUtf8(cell), kTimeFormat);
        if (time.isValid())
            picker->setTime(time);
    }
    LV_Time->RemoveRow(row);
}

void AlertsTab::Show(const SettingsForm& form) {
    Chk_SoundAlert->setChecked(form.SoundAlert);
    Chk_LossNotification->setChecked(form.LossNotification);
    Chk_NetSend->setChecked(form.NetSend);
    // ShowText keeps the stored bytes, so Collect's TextOf hands them back unchanged unless the
    // destination was edited.
    ShowText(Txt_Destination, form.NetSendDestination);
    LV_Time->SetRows(form.TimeExclusion);
}

void AlertsTab::Collect(SettingsForm& form) const {
    form.SoundAlert = Chk_SoundAlert->isChecked();
    form.LossNotification = Chk_LossNotification->isChecked();
    form.NetSend = Chk_NetSend->isChecked();
    form.NetSendDestination = TextOf(Txt_Destination);
    // The rows come back in displayed order, each with three cells: day, from and to.
    form.TimeExclusion = LV_Time->Rows();
}

}  // namespace vellicord

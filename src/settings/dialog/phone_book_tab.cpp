/*
 * Builds the "Connection" tab and keeps its list of dialer entries. FillPhoneBook copies the
 * dialer's entry names into entries_ and the combo box in the same order, so a combo index is an
 * index into entries_; IndexOf, ChooseEntry and Collect rely on that, and FillPhoneBook must run
 * before them. Show does not choose an entry; the caller does that with IndexOf and ChooseEntry.
 * The reboot counter's text and the reset callback come from outside the tab.
 */
#include "settings/dialog/phone_book_tab.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"

namespace vellicord {

PhoneBookTab::PhoneBookTab(std::function<void()> resetCounter) {
    comboPhoneEntry = new QComboBox;
    comboPhoneEntry->setObjectName(QStringLiteral("comboPhoneEntry"));
    // The combo box does not grow to fit a long entry name.
    comboPhoneEntry->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Chk_AutoDial = NewCheckBox("Chk_AutoDial", QStringLiteral("Auto dial at startup"));
    Chk_KeepConnected = NewCheckBox("Chk_KeepConnected", QStringLiteral("Keep connected"));
    Chk_StartWithWindow =
        NewCheckBox("Chk_StartWithWindow", QStringLiteral("Start Vellicord when I log in"));
    QWidget* rebootRow = nullptr;
    RebootCount =
        NewSlider("RebootCount", QStringLiteral("Maximum Reboot Count - (0 disables Reboots)"),
                  slider_range::RebootCount, rebootRow);
    Txt_RebootCount = NewLineEdit("Txt_RebootCount");
    Txt_RebootCount->setMaximumWidth(80);
    auto* reset = NewButton("Cmd_ResetReboot", QStringLiteral("Reset Counter"));
    // The callback is captured by copy; the tab keeps no other reference to it.
    connect(reset, &QPushButton::clicked, this, [resetCounter] { resetCounter(); });
    QWidget* failuresRow = nullptr;
    RasRebootSlider = NewSlider("RasRebootSlider", QString(captions::kFailuresBeforeReboot),
                                slider_range::RasRebootOn, failuresRow);

    auto* controls = new QVBoxLayout;
    auto* entry = new QFormLayout;
    entry->addRow(QStringLiteral("Connection:"), comboPhoneEntry);
    controls->addLayout(entry);
    controls->addWidget(Chk_AutoDial);
    controls->addWidget(Chk_KeepConnected);
    controls->addWidget(Chk_StartWithWindow);
    controls->addWidget(rebootRow);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current Reboot Count :")));
    current->addWidget(Txt_RebootCount);
    current->addWidget(reset);
    current->addStretch();
    controls->addLayout(current);
    controls->addWidget(failuresRow);
    controls->addStretch();
    LayOutTab(this, controls,
              NewHelpText("Help_PhoneBookEntry", QString::fromUtf8(help_text::PhoneBookEntry)));
}

void PhoneBookTab::FillPhoneBook(const Dialer& dialer) {
    entries_.clear();
    // Both lists are emptied together so they keep matching when filled again.
    comboPhoneEntry->clear();
    for (int index = 0; index < dialer.EntryCount(); ++index) {
        entries_.push_back(dialer.Entry(index));
        comboPhoneEntry->addItem(QString::fromUtf8(entries_.back()));
    }
}

int PhoneBookTab::IndexOf(const std::string& name) const {
    for (int index = 0; index < EntryCount(); ++index) {
        // Compares bytes exactly; with duplicate names the first index wins.
        if (entries_[index] == name)
            return index;
    }
    return -1;
}

void PhoneBookTab::ChooseEntry(int index) {
    // An index of -1, as IndexOf gives for a missing name, leaves no entry chosen.
    comboPhoneEntry->setCurrentIndex(index);
}

void PhoneBookTab::ClearDialing() {
    Chk_AutoDial->setChecked(false);
    Chk_KeepConnected->setChecked(false);
}

void PhoneBookTab::ShowRebootCount(const std::string& count) {
    ShowText(Txt_RebootCount, count);
}

void PhoneBookTab::Show(const SettingsForm& form) {
    Chk_StartWithWindow->setChecked(form.StartWithWindows);
    Chk_AutoDial->setChecked(form.Autodial);
    Chk_KeepConnected->setChecked(form.KeepConnected);
    ShowRebootCount(form.CurrentRebootCount);
    RebootCount->setValue(form.RebootCount);
    RasRebootSlider->setValue(form.RasRebootOn);
}

void PhoneBookTab::Collect(SettingsForm& form) const {
    form.StartWithWindows = Chk_StartWithWindow->isChecked();
    form.Autodial = Chk_AutoDial->isChecked();
    form.KeepConnected = Chk_KeepConnected->isChecked();
    form.RasRebootOn = RasRebootSlider->value();
    const int chosen = comboPhoneEntry->currentIndex();
    // The name comes from entries_, not the combo's shown text, so its bytes are the dialer's own;
    // with no entries the index is -1 and the name is empty.
    form.PhoneEntry = chosen >= 0 ? entries_[chosen] : std::string();
    form.RebootCount = RebootCount->value();
    // The count is read back from the editable field as text, so a typed change is kept.
    form.CurrentRebootCount = TextOf(Txt_RebootCount);
}

}  // namespace vellicord

/*
 * Builds the "DNS Resolution Check" tab, moves its settings between the form and its controls, and
 * handles its buttons. The constructor creates the check boxes and sliders, NewHostEditor adds the
 * host line edit, its +, - and Test buttons and the host list, and all are stacked beside the help
 * text. Show and Collect copy the same six settings in each direction, and the host list goes over
 * whole, in its order. Test passes the listed hosts, not the line edit's text, to TestHosts with
 * the reachability, message box and status callback the tab was given.
 */
#include "settings/dialog/host_check_tab.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/dialog/dialog_controls.hpp"
#include "settings/dialog/help_texts.hpp"
#include "settings/dialog/shared_captions.hpp"
#include "settings/host_test.hpp"

namespace vellicord {

HostCheckTab::HostCheckTab(Reachability& reachability, MessageBox& messageBox,
                           std::function<void(const std::string&)> showStatus)
    : reachability_(reachability), messageBox_(messageBox), showStatus_(std::move(showStatus)) {
    // The caption's spelling is the one the program has always shown.
    Chk_CheckHost = NewCheckBox("Chk_CheckHost", QStringLiteral("Check DNS resoution"));
    // setChecked in Show emits toggled only when the state changes, so a Show that keeps the state
    // does not run this handler.
    connect(Chk_CheckHost, &QCheckBox::toggled, this, [this] { Chk_CheckHost_Click(); });
    // NewSlider hands back the row that holds the slider and its caption here; it is that row, not
    // the slider, that goes into the layout.
    QWidget* periodRow = nullptr;
    Slider1 = NewSlider("Slider1", QString(captions::kCheckPeriod), slider_range::HostCheckTime,
                        periodRow);
    Chk_Reconnect = NewCheckBox("Chk_Reconnect", QStringLiteral("Auto reconnect on failure"));
    Chk_Reboot = NewCheckBox("Chk_Reboot", QStringLiteral("Reboot on subsequent failures"));
    QWidget* failuresRow = nullptr;
    DNSRebootSlider = NewSlider("DNSRebootSlider", QString(captions::kFailuresBeforeReboot),
                                slider_range::DNSRebootOn, failuresRow);

    auto* controls = new QVBoxLayout;
    controls->addWidget(Chk_CheckHost);
    controls->addLayout(NewHostEditor());
    // Stretch factor 1 gives the host list the height left over when the dialog grows.
    controls->addWidget(ListDNSHostName, 1);
    controls->addWidget(periodRow);
    controls->addWidget(Chk_Reconnect);
    controls->addWidget(Chk_Reboot);
    controls->addWidget(failuresRow);
    LayOutTab(
        this, controls,
        NewHelpText("Help_DNSResolutionCheck", QString::fromUtf8(help_text::DnsResolutionCheck)));
}

QLayout* HostCheckTab::NewHostEditor() {
    ListDNSHostName = new ItemListBox("ListDNSHostName");
    TxtDNSHostName = NewLineEdit("TxtDNSHostName");
    auto* add = NewButton("CmdAddHost", QStringLiteral("+"), QStringLiteral("Add Host"));
    connect(add, &QPushButton::clicked, this, [this] { CmdAddHost_Click(); });
    auto* remove = NewButton("CmdRemoveHost", QStringLiteral("-"), QStringLiteral("Remove Host"));
    connect(remove, &QPushButton::clicked, ListDNSHostName, &ItemListBox::RemoveSelected);
    CmdDNSTest = NewButton("CmdDNSTest", QStringLiteral("Test"));
    connect(CmdDNSTest, &QPushButton::clicked, this, [this] { CmdDNSTest_Click(); });
    // Makes the + and - buttons about square: with a hint height of 23 they get 31 pixels.
    for (QPushButton* button : {add, remove})
        button->setFixedWidth(button->sizeHint().height() + 8);

    auto* editor = new QHBoxLayout;
    editor->addWidget(new QLabel(QStringLiteral("Host Name:")));
    editor->addWidget(TxtDNSHostName, 1);
    editor->addWidget(add);
    editor->addWidget(remove);
    editor->addWidget(CmdDNSTest);
    return editor;
}

void HostCheckTab::Chk_CheckHost_Click() {
    const bool on = Chk_CheckHost->isChecked();
    // Only these four follow the check box; the host list, its buttons and the failures slider
    // stay as they are.
    for (QWidget* control :
         {static_cast<QWidget*>(Chk_Reboot), static_cast<QWidget*>(Slider1),
          static_cast<QWidget*>(TxtDNSHostName), static_cast<QWidget*>(Chk_Reconnect)}) {
        control->setEnabled(on);
    }
}

void HostCheckTab::CmdAddHost_Click() {
    // Only empty text is refused; spaces alone and a host already listed are both added.
    if (TxtDNSHostName->text().isEmpty())
        return;
    ListDNSHostName->Append(TextOf(TxtDNSHostName));
    TxtDNSHostName->clear();
}

void HostCheckTab::CmdDNSTest_Click() {
    // A message box runs the event loop; no second run may start inside this one.
    CmdDNSTest->setEnabled(false);
    TestHosts(ListDNSHostName->Items(), reachability_, messageBox_, showStatus_);
    CmdDNSTest->setEnabled(true);
}

void HostCheckTab::Show(const SettingsForm& form) {
    Chk_CheckHost->setChecked(form.CheckHost);
    Chk_Reboot->setChecked(form.Reboot);
    Slider1->setValue(form.HostCheckTime);
    Chk_Reconnect->setChecked(form.Reconnect);
    DNSRebootSlider->setValue(form.DNSRebootOn);
    ListDNSHostName->SetItems(form.DNSHostList);
}

void HostCheckTab::Collect(SettingsForm& form) const {
    form.CheckHost = Chk_CheckHost->isChecked();
    form.Reboot = Chk_Reboot->isChecked();
    form.HostCheckTime = Slider1->value();
    form.Reconnect = Chk_Reconnect->isChecked();
    form.DNSRebootOn = DNSRebootSlider->value();
    form.DNSHostList = ListDNSHostName->Items();
}

}  // namespace vellicord

// Shows the configuration dialog with sample settings and saves a picture of
// each of its tabs as PNG files in the folder given as the only argument.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "fakes/fake_dialer.hpp"
#include "fakes/fake_file_picker.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_reachability.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "settings/dialog/admin.hpp"
#include "settings/numbered_entries.hpp"
#include "settings/scrambler.hpp"

namespace {

using namespace vellicord;

constexpr const char* kLogFolder = "/home/user/.local/state/Vellicord";

void FillSettings(fakes::MemorySettings& settings) {
    settings.Set("PhoneEntry", "DSL line");
    settings.Set("Autodial", "1");
    settings.Set("KeepConnected", "1");
    settings.Set("CurrentRebootCount", "2");
    settings.Set("CheckHost", "1");
    settings.Set("DNSHostList", "www.example.org;mail.example.net;ns1.example.com");
    settings.Set("UpdateDtDNS", "1");
    settings.Set("LaunchApps", "1");
    settings.Set("Applist", "/usr/bin/firefox;/opt/tools/bin/sync-photos --quiet");
    settings.Set("SendEmail", "1");
    settings.Set("RestartP2P", "1");
    settings.Set("P2PExePath", "/usr/bin/p2p-client");
    settings.Set("P2PIncomingPath", "/home/user/Downloads/incomplete/");
    settings.Set("SoundAlert", "1");
    settings.Set("NetSend", "1");
    settings.Set("NetSendDestination", "user");
    RewriteEntries(
        settings, DynamicDNSEntries,
        {{"DtDNS", "home.example.org", "n/a", Scramble("secret"), ""},
         {"DynDNS", "office.example.net", "jsmith", Scramble("another"), "dyn.example.org"}});
    RewriteEntries(settings, SMTPEntries,
                   {{"me@example.org", "box@example.org", "smtp.example.org", "587", "me",
                     Scramble("mailpass")}});
    RewriteEntries(settings, TimeExclusionEntries,
                   {{"Sunday", "22:00", "08:00"}, {"Monday", "23:30", "06:45"}});
}

void FillLogs(fakes::MemoryFileSystem& files) {
    const std::string folder = kLogFolder;
    files.Files()[folder + "/VLK20261204.log"] = "04/12/26 (08:00:01) Vellicord v1.0 started\r\n";
    files.Files()[folder + "/VLK20261205.log"] =
        "05/12/26 (08:00:01) Vellicord v1.0 started\r\n"
        "05/12/26 (08:00:02) ADSL connection connected 10.0.0.2\r\n"
        "05/12/26 (20:41:18) ADSL connection disconnected\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    fakes::MemorySettings settings;
    FillSettings(settings);
    fakes::MemoryFileSystem files;
    FillLogs(files);
    fakes::FakeMessageBox messageBox;
    fakes::FakeShell shell;
    fakes::FakeReachability reachability;
    auto dialer = std::make_unique<fakes::FakeDialer>();
    dialer->phoneBook = {"DSL line", "Mobile hotspot", "Office VPN"};

    auto* dialog =
        new Admin({settings, std::move(dialer), messageBox, shell, reachability, files, kLogFolder,
                   std::make_unique<fakes::FakeFilePicker>(), "Vellicord v1.0", [] {}});
    dialog->Form_Load();
    // A host test that passes, so the status bar has something to show.
    reachability.reachable = {"www.example.org", "mail.example.net", "ns1.example.com"};
    dialog->findChild<QAbstractButton*>(QStringLiteral("CmdDNSTest"))->click();
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    int failures = 0;
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
        const QString name = QStringLiteral("admin-tab-%1.png").arg(index + 1);
        if (!dialog->grab().save(output.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output.filePath(name)));
            ++failures;
        }
    }
    std::printf("dialog %dx%d, %d tabs\n", dialog->width(), dialog->height(), tabs->count());
    return failures == 0 ? 0 : 1;
}

#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_dialer.hpp"
#include "fakes/fake_file_picker.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_reachability.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/recording_settings.hpp"
#include "settings/dialog/admin.hpp"

namespace vellicord::testing {

inline constexpr const char* kCaption = "Vellicord v1.0";
inline constexpr const char* kLogFolder = "/home/user/.local/state/Vellicord";

// Opens the configuration dialog over fakes and finds its controls by name.
class AdminFixture : public ::testing::Test {
  protected:
    void TearDown() override { Discard(); }

    // Opens a new dialog, as the main window does, on `store` (the recording
    // settings unless given).
    Admin& Open(Settings* store = nullptr) {
        Discard();
        auto ownDialer = std::make_unique<fakes::FakeDialer>();
        ownDialer->phoneBook = phoneBook;
        dialer = ownDialer.get();
        auto ownPicker = std::make_unique<fakes::FakeFilePicker>();
        picker = ownPicker.get();
        dialog = new Admin({store ? *store : settings, std::move(ownDialer), messageBox, shell,
                            reachability, files, kLogFolder, std::move(ownPicker), kCaption,
                            [this] { ++initializeRuns; }});
        dialog->Form_Load();
        return *dialog;
    }

    template <typename Widget>
    Widget* Find(const char* name) {
        Widget* widget = dialog ? dialog->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
        if (!widget)
            ADD_FAILURE() << "no control " << name;
        return widget;
    }
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
    void Type(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }
    QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
    bool Checked(const char* name) { return Find<QAbstractButton>(name)->isChecked(); }
    QString Status() { return Find<QStatusBar>("StatusBar1")->currentMessage(); }
    std::string Stored(std::string_view key) {
        return settings.GetSetting(section::Settings, key, "<missing>");
    }

    // Brings the tab that holds `control` to the front, so it has its size.
    void ShowTabOf(QWidget* control) {
        auto* tabs = Find<QTabWidget>("SSTab1");
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->widget(index)->isAncestorOf(control))
                tabs->setCurrentIndex(index);
        }
        QApplication::processEvents();
    }

    // A double click as the mouse makes it: a click, then the second press
    // that the system reports as a double click, and its release.
    static void DoubleClick(QWidget* widget, QPoint at = {}) {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }

    // Whether the dialog is gone once the pending deletions have run.
    bool Unloaded() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    fakes::RecordingSettings settings;
    fakes::FakeMessageBox messageBox;
    fakes::FakeShell shell;
    fakes::FakeReachability reachability;
    fakes::MemoryFileSystem files;
    std::vector<std::string> phoneBook = {"DSL line", "Mobile hotspot", "Office VPN"};
    // Owned by the open dialog.
    fakes::FakeDialer* dialer = nullptr;
    fakes::FakeFilePicker* picker = nullptr;
    int initializeRuns = 0;
    QPointer<Admin> dialog;

  private:
    void Discard() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete dialog.data();
    }
};

}  // namespace vellicord::testing

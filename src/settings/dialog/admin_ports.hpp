#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ports/dialer.hpp"
#include "platform/ports/file_system.hpp"
#include "platform/ports/message_box.hpp"
#include "platform/ports/reachability.hpp"
#include "platform/ports/shell.hpp"
#include "settings/dialog/file_picker.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// What the configuration dialog works with. The references must outlive it.
struct AdminPorts {
    Settings& settings;
    // The dialog's own dialer, used only to list the phone book.
    std::unique_ptr<Dialer> dialer;
    // Titled with the main window's caption.
    MessageBox& messageBox;
    // Opens the product's web page.
    Shell& shell;
    // The host test.
    Reachability& reachability;
    // The daily log files, in `logFolder`.
    FileSystem& files;
    std::string logFolder;
    std::unique_ptr<FilePicker> filePicker;
    // The main window's caption, which the dialog takes as its own.
    std::string caption;
    // The main window's Initialize with its start-up flag False: run once,
    // however the dialog closes.
    std::function<void()> Initialize;
};

}  // namespace vellicord

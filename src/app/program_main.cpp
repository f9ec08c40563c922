/*
 * Parses the command line once and dispatches by mode. Help, version, phone book, settings and
 * history commands finish here, while headless and desktop runs go to the caller's callbacks.
 * Settings commands open the store at the XDG settings path and report runtime errors on standard
 * error with kCommandFailed. The phone book makes a QCoreApplication of its own, chooses a dialer
 * through ChooseDialer with a NetworkManager check, and lists the dialer's entries on standard
 * output.
 */
#include "app/program_main.hpp"

#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <memory>

#include "app/command_line.hpp"
#include "app/history_command.hpp"
#include "app/terminal_password.hpp"
#include "monitor/product_version.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/xdg_paths.hpp"
#include "settings/settings_command.hpp"

namespace vellicord {

namespace {

int RunSettingsCommand(const ProgramOptions& options) {
    try {
        const XdgPaths paths(SystemEnvironment());
        PosixFileSystem files;
        SettingsStore store(files, paths.SettingsFile());
        SettingsCommand command(store, std::cout, std::cerr);
        switch (options.mode) {
            case ProgramMode::GetSetting:
                return command.Get(options.settingArguments);
            case ProgramMode::SetSetting:
                return command.Set(options.settingArguments);
            case ProgramMode::SetPassword:
                // The password reader is handed over as a callback, so the command decides when to
                // prompt; the prompt names the first setting argument.
                return command.SetPassword(options.settingArguments.front(), [&] {
                    return ReadPassword(STDIN_FILENO,
                                        "Password for " + options.settingArguments.front() + ": ");
                });
            // ListSettings, and any mode not named above, lists the settings.
            default:
                return command.List();
        }
    } catch (const RunTimeError& error) {
        std::cerr << error.Description() << '\n';
        return kCommandFailed;
    }
}

int PrintPhoneBook(int argc, char** argv, std::optional<DialerKind> requested) {
    const QCoreApplication application(argc, argv);
    const DialerChoice choice = ChooseDialer(requested, [] { return NetworkManagerInstalled(); });
    if (!choice.announcement.empty())
        std::cerr << choice.announcement << '\n';
    const std::unique_ptr<Dialer> dialer = MakeDialer(choice.kind);
    // An unavailable dialer is reported, but its entries are still listed and the exit code stays
    // 0.
    if (const std::string unavailable = dialer->Unavailable(); !unavailable.empty())
        std::cerr << unavailable << '\n';
    const int count = dialer->EntryCount();
    for (int index = 0; index < count; ++index)
        std::cout << dialer->Entry(index) << '\n';
    return 0;
}

}  // namespace

int ProgramMain(int argc, char** argv, const ProgramModes& modes) {
    // Skips argv[0]; std::min keeps the range empty instead of out of bounds when argc is 0.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.options) {
        std::cerr << parsed.error << " (see vellicord --help)\n";
        return kUsageError;
    }
    const ProgramOptions& options = *parsed.options;
    switch (options.mode) {
        case ProgramMode::Help:
            std::cout << HelpText();
            return 0;
        case ProgramMode::Version:
            std::cout << ProductCaption() << '\n';
            return 0;
        case ProgramMode::PhoneBook:
            return PrintPhoneBook(argc, argv, options.dialer);
        case ProgramMode::GetSetting:
        case ProgramMode::SetSetting:
        case ProgramMode::SetPassword:
        case ProgramMode::ListSettings:
            return RunSettingsCommand(options);
        case ProgramMode::History:
            return RunHistoryCommand(options, std::cout, std::cerr);
        case ProgramMode::Headless:
            return modes.headless(options.dialer);
        case ProgramMode::Desktop:
            // Desktop leaves the switch, so the desktop callback also serves as the final return.
            break;
    }
    return modes.desktop(options.dialer);
}

}  // namespace vellicord

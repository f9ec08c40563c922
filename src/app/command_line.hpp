#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialer_choice.hpp"

namespace vellicord {

// The days --history shows without --days.
inline constexpr int kDefaultHistoryDays = 30;

// What the program was asked to do.
enum class ProgramMode {
    Desktop,       // no option: the tray program
    Headless,      // --headless
    Help,          // -h, --help
    Version,       // --version
    PhoneBook,     // --phonebook
    GetSetting,    // --get SECTION/KEY (repeatable)
    SetSetting,    // --set SECTION/KEY=VALUE (repeatable)
    SetPassword,   // --set-password SECTION/KEY
    ListSettings,  // --list
    History        // --history [--days N] [--csv]
};

struct ProgramOptions {
    ProgramMode mode = ProgramMode::Desktop;
    std::optional<DialerKind> dialer;
    // The arguments of --get, --set or --set-password, as given (bytes).
    std::vector<std::string> settingArguments;
    // --days: how many days --history shows; 0 for all of them.
    int historyDays = kDefaultHistoryDays;
    bool csv = false;  // --csv
};

// The options, or the one-line reason they make no sense.
struct ParsedCommandLine {
    std::optional<ProgramOptions> options;
    std::string error;
};

// Exit code for a command line that makes no sense.
inline constexpr int kUsageError = 2;

// Reads the arguments after the program's name. Options take their value as
// --name=value or as the next argument. --help and --version win over
// everything else; otherwise at most one of the modes may be asked for.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The text --help prints.
std::string HelpText();

}  // namespace vellicord

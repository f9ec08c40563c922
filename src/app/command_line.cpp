/*
 * Turns the program's arguments into ProgramOptions or a single error message. ParseCommandLine
 * runs a Reader over the argument list, which walks it once with a cursor and looks each "--name"
 * up in a fixed table of rules: whether it takes a value, which mode it chooses and whether that
 * mode may repeat. A value comes after '=' or as the next argument. Help and version are only
 * noted while reading and win over any other mode at the end, and --days or --csv without
 * --history is refused unless help or version was asked. HelpText gives the usage text.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace vellicord {

namespace {

// repeatable is consulted only for the options that choose a mode other than help and version.
struct OptionRule {
    std::string_view name;
    bool takesValue;
    std::optional<ProgramMode> mode;  // nothing for the options that choose no mode
    bool repeatable;
};

// FindOption compares names exactly, so letter case matters.
constexpr std::array<OptionRule, 12> kOptions = {{
    {"help", false, ProgramMode::Help, true},
    {"version", false, ProgramMode::Version, true},
    {"dialer", true, std::nullopt, false},
    {"headless", false, ProgramMode::Headless, true},
    {"phonebook", false, ProgramMode::PhoneBook, true},
    {"get", true, ProgramMode::GetSetting, true},
    {"set", true, ProgramMode::SetSetting, true},
    {"set-password", true, ProgramMode::SetPassword, false},
    {"list", false, ProgramMode::ListSettings, true},
    {"history", false, ProgramMode::History, true},
    {"days", true, std::nullopt, false},
    {"csv", false, std::nullopt, true},
}};

const OptionRule* FindOption(std::string_view name) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const OptionRule& rule) { return rule.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

ParsedCommandLine Error(const std::string& message) {
    // The missing options tell the caller the reading failed.
    return {std::nullopt, message};
}

std::string Quoted(std::string_view text) {
    // Appended rather than concatenated: GCC 12 warns falsely about the
    // insert a concatenation onto a temporary makes at -O3.
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// Collects the options one by one; the first problem ends the reading.
class Reader {
  public:
    // Holds a reference to the caller's vector, which must outlive the Reader; ParseCommandLine
    // uses it within one expression.
    explicit Reader(const std::vector<std::string_view>& arguments) : arguments_(arguments) {}

    ParsedCommandLine Read() {
        // ReadOne also advances next_ when an option takes the following argument as its value, so
        // the loop does not step by itself.
        for (next_ = 0; next_ < arguments_.size();) {
            if (std::optional<std::string> problem = ReadOne(arguments_[next_++]))
                return Error(*problem);
        }
        // Help beats version, and version beats any chosen mode; with none of them the mode keeps
        // the default in ProgramOptions.
        if (help_)
            options_.mode = ProgramMode::Help;
        else if (version_)
            options_.mode = ProgramMode::Version;
        else if (chosen_)
            options_.mode = *chosen_;
        // Checked once the mode is settled, so "--csv --history" passes in either order.
        if (historyOption_ && options_.mode != ProgramMode::History && !help_ && !version_)
            return Error("--days and --csv go with --history");
        return {std::move(options_), ""};
    }

  private:
    std::optional<std::string> ReadOne(std::string_view argument) {
        if (argument == "-h" || argument == "-?")
            argument = "--help";
        // "-" is an unexpected argument; "--", "-x" and any other text of one '-' and more are
        // unknown options; anything else is a stray argument.
        if (argument.size() <= 2 || argument.substr(0, 2) != "--") {
            if (argument.size() > 1 && argument[0] == '-')
                return "Unknown option " + Quoted(argument);
            return "Unexpected argument " + Quoted(argument);
        }
        const std::size_t equals = argument.find('=');
        // With no '=', equals is npos and equals - 2 wraps to a huge count that substr clamps, so
        // the name runs to the end.
        const std::string_view name = argument.substr(2, equals - 2);
        const OptionRule* rule = FindOption(name);
        // The reported text drops any value: "--colour=red" is reported as '--colour'.
        if (!rule)
            return "Unknown option " + Quoted(argument.substr(0, equals));
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        if (rule->takesValue && !value) {
            if (next_ == arguments_.size())
                return std::string("Option --").append(name) + " needs a value";
            // The next argument is taken whole, even when it starts with "--": "--get --list"
            // stores "--list" as the setting argument.
            value = arguments_[next_++];
        }
        // "--help=x" is refused here.
        if (!rule->takesValue && value)
            return std::string("Option --").append(name) + " takes no value";
        // A flag reaches Apply with an empty value.
        return Apply(*rule, value.value_or(""));
    }

    std::optional<std::string> Apply(const OptionRule& rule, std::string_view value) {
        // Help and version are only noted, never chosen, so they never clash with a mode option.
        if (rule.mode == ProgramMode::Help) {
            help_ = true;
            return std::nullopt;
        }
        if (rule.mode == ProgramMode::Version) {
            version_ = true;
            return std::nullopt;
        }
        if (rule.name == "days")
            return ReadDays(value);
        if (rule.name == "csv") {
            historyOption_ = true;
            options_.csv = true;
            return std::nullopt;
        }
        // After help, version, days and csv, the only rule in kOptions without a mode is dialer.
        if (!rule.mode) {
            options_.dialer = ParseDialerKind(std::string(value));
            if (!options_.dialer)
                return UnknownDialerMessage(std::string(value));
            return std::nullopt;
        }
        // "--get A --get B" keeps both values, while "--set-password A --set-password A" and
        // "--get A --set B" are refused.
        if (chosen_ && (*chosen_ != *rule.mode || !rule.repeatable))
            return "Use only one of --headless, --phonebook, --get, --set, --set-password, "
                   "--list and --history (only --get and --set may be given more than once)";
        chosen_ = rule.mode;
        if (rule.takesValue)
            options_.settingArguments.emplace_back(value);
        return std::nullopt;
    }

    // A whole number of days from 1 to 100000, or "all".
    std::optional<std::string> ReadDays(std::string_view value) {
        historyOption_ = true;
        // "all" is stored as 0 days.
        if (value == "all") {
            options_.historyDays = 0;
            return std::nullopt;
        }
        int days = 0;
        // from_chars refuses a leading '+' or blank, and the whole value must be used, so "30d"
        // and "+30" fail.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), days);
        if (error != std::errc() || end != value.data() + value.size() || days < 1 || days > 100000)
            return "Option --days needs a number of days from 1 to 100000, or all, not " +
                   Quoted(value);
        options_.historyDays = days;
        return std::nullopt;
    }

    const std::vector<std::string_view>& arguments_;
    // Set by --days or --csv, even when the --days value is refused.
    bool historyOption_ = false;
    std::size_t next_ = 0;
    ProgramOptions options_;
    // The first mode option seen; later ones must match it.
    std::optional<ProgramMode> chosen_;
    bool help_ = false;
    bool version_ = false;
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    return Reader(arguments).Read();
}

std::string HelpText() {
    // Fixed text with every line ending in "\n"; no reading state goes into it.
    return "Usage: vellicord [--dialer=networkmanager|simulated] [--headless]\n"
           "       vellicord --get SECTION/KEY | --set SECTION/KEY=VALUE |\n"
           "                 --set-password SECTION/KEY | --list\n"
           "       vellicord --phonebook [--dialer=networkmanager|simulated]\n"
           "       vellicord --history [--days N|all] [--csv]\n"
           "\n"
           "Keeps an internet connection up: dials it, watches it every ten seconds and dials\n"
           "again when it is lost. Lives in the system tray, or runs without a desktop.\n"
           "\n"
           "Options:\n"
           "  --dialer=networkmanager|simulated\n"
           "                        The line to dial and watch: networkmanager (its connection\n"
           "                        profiles), or simulated (a line that needs no network).\n"
           "                        Without it, NetworkManager wherever it is installed (running\n"
           "                        yet or not), else the simulated line.\n"
           "  --headless            Run without a desktop: no tray, no window; every log line\n"
           "                        also goes to standard error.\n"
           "  --phonebook           Print the dialer's connection profiles, one per line: the\n"
           "                        names Settings/PhoneEntry takes.\n"
           "  --get SECTION/KEY     Print a setting's value as stored.\n"
           "  --set SECTION/KEY=VALUE\n"
           "                        Store a setting; several are written together.\n"
           "  --set-password SECTION/KEY\n"
           "                        Store a password read from standard input, scrambled\n"
           "                        (DynamicDNS/PasswordN, SMTP/SMTPPasswordN).\n"
           "  --list                Print every setting as SECTION/KEY=VALUE, passwords hidden.\n"
           "  --history             Print the line's history from the connection journal: per\n"
           "                        day the time up, down, paused and unknown, the availability\n"
           "                        (up / (up + down)) and the outages, then a summary.\n"
           "  --days N|all          The days --history shows, today included (default 30).\n"
           "  --csv                 Print --history as comma-separated values instead: one row\n"
           "                        per day and one per outage.\n"
           "  -h, --help            Print this help.\n"
           "  --version             Print the version.\n"
           "\n"
           "SECTION is Settings, DynamicDNS, SMTP or TimeExclusion. The settings live in\n"
           "$XDG_CONFIG_HOME/Vellicord/Vellicord.ini (~/.config/Vellicord/Vellicord.ini); a\n"
           "running Vellicord sees a change at its next read. The connection journal is\n"
           "$XDG_STATE_HOME/Vellicord/connection.journal. See vellicord(1).\n";
}

}  // namespace vellicord

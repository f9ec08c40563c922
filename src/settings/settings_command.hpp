#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.hpp"

namespace vellicord {

// Exit codes of the settings commands.
inline constexpr int kCommandDone = 0;
inline constexpr int kCommandFailed =
    1;  // the store could not be read or written, a key is missing
inline constexpr int kCommandBadInput = 2;  // nothing was read or written

// True for the keys that hold a scrambled password: DynamicDNS Password* and
// SMTP SMTPPassword*, without regard to case.
bool IsPasswordKey(std::string_view section, std::string_view key);

// The settings read and changed from the command line: --get SECTION/KEY,
// --set SECTION/KEY=VALUE, --set-password SECTION/KEY and --list. Results go
// to `out`, one-line errors to `errors`; each command returns its exit code.
// Every argument is checked before anything is written, and the changes of
// one call are written together, so bad input never changes the file.
class SettingsCommand {
  public:
    // Nothing when no password was given.
    using PasswordSource = std::function<std::optional<std::string>()>;

    SettingsCommand(SettingsStore& store, std::ostream& out, std::ostream& errors)
        : store_(store), out_(out), errors_(errors) {}

    // Prints each value exactly as stored, then a line feed.
    int Get(const std::vector<std::string>& addresses);
    int Set(const std::vector<std::string>& assignments);
    // Stores the password that `password` gives, scrambled.
    int SetPassword(const std::string& address, const PasswordSource& password);
    // Every key of the four sections as SECTION/KEY=VALUE, in the order of
    // the file, values as the file writes them (so each stays on one line)
    // and passwords hidden.
    int List();

  private:
    struct Address {
        std::string section;
        std::string key;
    };
    struct Assignment {
        Address address;
        std::string value;
    };

    std::optional<Address> ParseAddress(std::string_view text);
    std::optional<Assignment> ParseAssignment(std::string_view text);
    // Runs a store access; a failure is reported and gives false.
    bool Guarded(const std::function<void()>& access);
    int Fail(int code, const std::string& message);

    SettingsStore& store_;
    std::ostream& out_;
    std::ostream& errors_;
};

}  // namespace vellicord

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellicord {

// Looks up one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment; HOME falls back to the user's entry in the
// password database when it is unset or not an absolute path.
EnvironmentLookup SystemEnvironment();

// Where Vellicord keeps its files, after the XDG base directory rules: a
// variable that is unset, empty or not an absolute path is ignored and the
// default under the home folder is used. Raises RunTimeError 75 when neither
// the variable nor HOME gives an absolute path.
class XdgPaths {
  public:
    explicit XdgPaths(EnvironmentLookup environment);

    // $XDG_CONFIG_HOME/Vellicord/Vellicord.ini, by default ~/.config/Vellicord/Vellicord.ini
    std::string SettingsFile() const;
    // $XDG_STATE_HOME/Vellicord, by default ~/.local/state/Vellicord
    std::string LogFolder() const;
    // $XDG_STATE_HOME/Vellicord/connection.journal
    std::string JournalFile() const;

  private:
    std::string BaseFolder(std::string_view variable, std::string_view homeDefault) const;

    EnvironmentLookup environment_;
};

}  // namespace vellicord

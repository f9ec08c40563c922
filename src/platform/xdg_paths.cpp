/*
 * Works out where Vellicord's settings, log and journal files go, using an injectable environment
 * lookup. BaseFolder takes the XDG variable when it holds an absolute path, else HOME plus a fixed
 * default, and throws when HOME is not absolute either. The system lookup reads getenv and, for
 * HOME alone, falls back to the password database.
 */
#include "platform/xdg_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

bool IsAbsolute(const std::optional<std::string>& path) {
    // An unset, empty or relative value all count as not absolute.
    return path && !path->empty() && path->front() == '/';
}

// "/" becomes "", so that appending "/name" never doubles a slash.
std::string WithoutTrailingSlashes(std::string path) {
    // For example, "/home/u//" becomes "/home/u".
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> HomeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup error, no entry for this user id, or a null home field all give nothing.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

EnvironmentLookup SystemEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        std::optional<std::string> result;
        if (value)
            result = value;
        // Only HOME gets the fallback; other variables come back as the environment has them.
        if (name == "HOME" && !IsAbsolute(result))
            return HomeFromPasswordDatabase();
        return result;
    };
}

XdgPaths::XdgPaths(EnvironmentLookup environment) : environment_(std::move(environment)) {}

std::string XdgPaths::SettingsFile() const {
    return BaseFolder("XDG_CONFIG_HOME", ".config") + "/Vellicord/Vellicord.ini";
}

std::string XdgPaths::LogFolder() const {
    return BaseFolder("XDG_STATE_HOME", ".local/state") + "/Vellicord";
}

std::string XdgPaths::JournalFile() const {
    return LogFolder() + "/connection.journal";
}

std::string XdgPaths::BaseFolder(std::string_view variable, std::string_view homeDefault) const {
    if (const auto value = environment_(variable); IsAbsolute(value))
        return WithoutTrailingSlashes(*value);
    const auto home = environment_("HOME");
    if (!IsAbsolute(home)) {
        throw RunTimeError(ErrorNumber::PathFileAccessError,
                           std::string(DescriptionOf(ErrorNumber::PathFileAccessError)) +
                               ": no home folder (HOME is not an absolute path)");
    }
    // HOME=/ is trimmed to "", so the folder becomes /.config rather than //.config.
    return WithoutTrailingSlashes(*home) + "/" + std::string(homeDefault);
}

}  // namespace vellicord

/*
 * Runs the actions that follow a connection, each skipped once its flag in the shared MonitorState
 * is set. LaunchPrograms opens every entry of the semicolon-separated Applist. LaunchP2P opens the
 * peer-to-peer client when its incoming folder holds a matching file that is not hidden. Each runs
 * inside Trap with its own log prefix.
 */
#include "notify/program_launcher.hpp"

#include <chrono>

#include "eventlog/error_trap.hpp"
#include "notify/wildcard.hpp"

namespace vellicord {

namespace {

// Slept after each opened program, so a list of n programs takes at least n seconds.
constexpr std::chrono::milliseconds kPauseAfterEachProgram{1000};

std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    if (value.empty())
        return items;
    std::string::size_type start = 0;
    // Empty items are kept: "a;;b" gives a, "", b, and a trailing ';' gives a final ""; only an
    // empty value gives no items.
    for (auto end = value.find(';'); end != std::string::npos; end = value.find(';', start)) {
        items.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    items.push_back(value.substr(start));
    return items;
}

}  // namespace

ProgramLauncher::ProgramLauncher(Settings& settings, EventLog& log, Shell& shell, FileSystem& files,
                                 Pause& pause, MonitorState& state)
    : settings_(settings), log_(log), shell_(shell), files_(files), pause_(pause), state_(state) {}

void ProgramLauncher::LaunchPrograms() {
    Trap(log_, "Launch Programs:", [&] {
        if (state_.AppsLaunched)
            return;
        for (const auto& item : SplitList(settings_.GetSetting(section::Settings, "Applist", ""))) {
            log_.Log("Starting " + item);
            shell_.Open(item);
            pause_.Sleep(kPauseAfterEachProgram);
        }
        // This is set only after the loop ends, so if an Open throws, the list is tried again on a
        // later call.
        state_.AppsLaunched = true;
    });
}

void ProgramLauncher::LaunchP2P() {
    Trap(log_, "Launch P2P:", [&] {
        if (state_.P2PRestarted)
            return;
        // With the defaults (an empty path and ".part"), the pattern is "*.part", searched in the
        // current folder.
        const std::string pattern =
            settings_.GetSetting(section::Settings, "P2PIncomingPath", "") + "*" +
            settings_.GetSetting(section::Settings, "P2PExtension", ".part");
        if (!AnyNormalFileMatches(pattern))
            return;
        const std::string client = settings_.GetSetting(section::Settings, "P2PExePath", "");
        log_.Log("Incomplete files detected restarting " + client);
        shell_.Open(client);
        state_.P2PRestarted = true;
    });
}

// The pattern's last path component is the wildcard; what comes before it is
// the folder searched. Hidden files (a leading dot) do not count, as the
// listing of normal files leaves them out.
bool ProgramLauncher::AnyNormalFileMatches(const std::string& pattern) {
    const auto slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : pattern.substr(0, slash);
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    for (const auto& name : files_.ListFiles(folder)) {
        if (!name.empty() && name.front() != '.' && MatchesWildcard(namePattern, name))
            return true;
    }
    return false;
}

}  // namespace vellicord

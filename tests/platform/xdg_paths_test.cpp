#include "platform/xdg_paths.hpp"

#include <gtest/gtest.h>

#include <map>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

EnvironmentLookup From(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(XdgPaths, FollowTheBaseDirectoryRules) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string settingsFile;
        std::string logFolder;
    };
    const Case cases[] = {
        {{{"HOME", "/home/u"}},
         "/home/u/.config/Vellicord/Vellicord.ini",
         "/home/u/.local/state/Vellicord"},
        {{{"HOME", "/home/u/"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/var/st//"}},
         "/cfg/Vellicord/Vellicord.ini",
         "/var/st/Vellicord"},
        // Relative or empty values are ignored, as the rules say.
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", ""}},
         "/home/u/.config/Vellicord/Vellicord.ini",
         "/home/u/.local/state/Vellicord"},
        {{{"HOME", "/"}}, "/.config/Vellicord/Vellicord.ini", "/.local/state/Vellicord"},
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/st"}},
         "/cfg/Vellicord/Vellicord.ini",
         "/st/Vellicord"},
    };
    for (const Case& c : cases) {
        const XdgPaths paths(From(c.environment));
        EXPECT_EQ(paths.SettingsFile(), c.settingsFile);
        EXPECT_EQ(paths.LogFolder(), c.logFolder);
    }
}

TEST(XdgPaths, WithoutAnyHomeFolderRaise) {
    for (const auto& environment : {std::map<std::string, std::string>{},
                                    std::map<std::string, std::string>{{"HOME", "relative"}}}) {
        const XdgPaths paths(From(environment));
        try {
            paths.SettingsFile();
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.Number(), 75);
        }
    }
}

TEST(XdgPaths, TheSystemEnvironmentAlwaysKnowsAHome) {
    const auto home = SystemEnvironment()("HOME");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->front(), '/');
}

}  // namespace
}  // namespace vellicord

/*
 * Tests SplitList, which cuts a stored value at every semicolon, and SaveList, which joins items
 * with semicolons under a Settings key and turns the named switch off only when the list is empty.
 */
#include "settings/value_list.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/recording_settings.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;

TEST(SplitList, CutsAtEverySemicolonAndKeepsEmptyPieces) {
    struct Case {
        const char* value;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", {}},        {"a", {"a"}},      {"a;b;c", {"a", "b", "c"}},  {"a;;b", {"a", "", "b"}},
        {";", {"", ""}}, {"a;", {"a", ""}}, {" a ; b ", {" a ", " b "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitList(c.value), c.items) << "'" << c.value << "'";
}

TEST(SaveList, JoinsTheItemsAndLeavesTheSwitchAlone) {
    fakes::RecordingSettings settings;
    settings.Set("CheckHost", "1");
    settings.Changes().clear();
    SaveList(settings, "DNSHostList", "CheckHost", {"a", "b"});
    EXPECT_THAT(settings.Changes(), ElementsAre("save Settings DNSHostList=a;b"));
    EXPECT_EQ(settings.GetSetting(section::Settings, "CheckHost"), "1");
}

TEST(SaveList, AnEmptyListTurnsItsSwitchOff) {
    fakes::RecordingSettings settings;
    settings.Set("LaunchApps", "1");
    settings.Changes().clear();
    SaveList(settings, "Applist", "LaunchApps", {});
    EXPECT_THAT(settings.Changes(),
                ElementsAre("save Settings Applist=", "save Settings LaunchApps=0"));
}

// Items are joined without escaping, so an item holding a semicolon splits into two when read
// back.
TEST(SaveList, AnItemHoldingASemicolonComesBackAsTwo) {
    fakes::MemorySettings settings;
    SaveList(settings, "DNSHostList", "CheckHost", {"a;b", "c"});
    EXPECT_THAT(SplitList(settings.GetSetting(section::Settings, "DNSHostList")),
                ElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace vellicord

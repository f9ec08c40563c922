/*
 * Checks TestHosts, which asks a reachability port about each host in the order given. It shows
 * one critical OK box for each host that does not answer and reports a status line for each host
 * that does. It then reports a final verdict and returns whether every host answered. HostTestRun
 * bundles the two fakes with a status list, so each test can read back what was asked, shown and
 * reported.
 */
#include "settings/host_test.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_message_box.hpp"
#include "fakes/fake_reachability.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each instance starts with fresh fakes, so every scenario begins with no reachable hosts and
// empty records.
struct HostTestRun {
    fakes::FakeReachability reachability;
    fakes::FakeMessageBox messageBox;
    std::vector<std::string> statuses;

    bool Run(const std::vector<std::string>& hosts) {
        return TestHosts(hosts, reachability, messageBox,
                         [this](const std::string& text) { statuses.push_back(text); });
    }
};

TEST(TestHosts, NamesEachFailureInAMessageBoxAndEndsWithTheVerdict) {
    HostTestRun run;
    run.reachability.reachable = {"a.example.org", "c.example.org"};
    EXPECT_FALSE(run.Run({"a.example.org", "b.example.org", "c.example.org"}));

    EXPECT_THAT(run.reachability.asked,
                ElementsAre("a.example.org", "b.example.org", "c.example.org"));
    ASSERT_EQ(run.messageBox.shown.size(), 1u);
    EXPECT_EQ(run.messageBox.shown[0].text, "b.example.org not responding!");
    EXPECT_EQ(run.messageBox.shown[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(run.messageBox.shown[0].icon, MessageBoxIcon::Critical);
    EXPECT_THAT(run.statuses,
                ElementsAre("a.example.org OK", "c.example.org OK", "DNS Test failed!"));
}

TEST(TestHosts, PassesWhenEveryHostAnswersOrThereAreNone) {
    HostTestRun empty;
    // With no hosts nothing is asked, and the verdict alone is reported as a pass.
    EXPECT_TRUE(empty.Run({}));
    EXPECT_THAT(empty.statuses, ElementsAre("DNS Test passed!"));

    HostTestRun twice;
    twice.reachability.reachable = {"a.example.org"};
    // A repeated host is asked again rather than skipped, and it passes both times.
    EXPECT_TRUE(twice.Run({"a.example.org", "a.example.org"}));
    EXPECT_THAT(twice.reachability.asked, ElementsAre("a.example.org", "a.example.org"));
    EXPECT_THAT(twice.messageBox.shown, IsEmpty());
    EXPECT_EQ(twice.statuses.back(), "DNS Test passed!");
}

}  // namespace
}  // namespace vellicord

#include "platform/dialer_choice.hpp"

#include <gtest/gtest.h>

namespace vellicord {
namespace {

TEST(DialerChoiceTest, ReadsTheOptionValue) {
    EXPECT_EQ(ParseDialerKind("networkmanager"), DialerKind::NetworkManager);
    EXPECT_EQ(ParseDialerKind("NetworkManager"), DialerKind::NetworkManager);
    EXPECT_EQ(ParseDialerKind("simulated"), DialerKind::Simulated);
    EXPECT_EQ(ParseDialerKind(""), std::nullopt);
    EXPECT_EQ(ParseDialerKind("sim"), std::nullopt);
    EXPECT_EQ(UnknownDialerMessage("sim"),
              "Unknown dialer 'sim': use --dialer=networkmanager or --dialer=simulated");
}

TEST(DialerChoiceTest, AnnouncesWhatTheUserMustKnow) {
    struct Case {
        std::optional<DialerKind> requested;
        bool answers;
        DialerKind kind;
        const char* announcement;
        int questions;
    };
    const Case cases[] = {
        {std::nullopt, true, DialerKind::NetworkManager, "", 1},
        {std::nullopt, false, DialerKind::Simulated,
         "Using the simulated line: NetworkManager does not answer on the system bus", 1},
        {DialerKind::Simulated, true, DialerKind::Simulated,
         "Using the simulated line: chosen with --dialer=simulated", 0},
        {DialerKind::NetworkManager, true, DialerKind::NetworkManager, "", 1},
        {DialerKind::NetworkManager, false, DialerKind::NetworkManager,
         "NetworkManager does not answer on the system bus; dialling fails until it does", 1},
    };
    for (const auto& c : cases) {
        int questions = 0;
        const auto choice = ChooseDialer(c.requested, [&] {
            ++questions;
            return c.answers;
        });
        EXPECT_EQ(choice.kind, c.kind) << c.announcement;
        EXPECT_EQ(choice.announcement, c.announcement);
        EXPECT_EQ(questions, c.questions) << c.announcement;
    }
}

}  // namespace
}  // namespace vellicord

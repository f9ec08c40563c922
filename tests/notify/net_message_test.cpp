/*
 * Tests NetMessage, which passes a destination and a text to a network messenger. It skips the
 * send when OutageNotice would already show the same loss on this desktop. The fixture builds the
 * notice over in-memory settings, a clock, a MonitorState and a recording desktop notifier, then
 * gives it to NetMessage along with the messenger.
 */
#include "notify/net_message.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_net_messenger.hpp"
#include "fakes/memory_settings.hpp"
#include "fakes/recording_desktop_notifier.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class NetMessageTest : public ::testing::Test {
  protected:
    fakes::MemorySettings settings;
    fakes::FakeClock clock;
    MonitorState state;
    fakes::RecordingDesktopNotifier notifier;
    OutageNotice outageNotice{settings, clock, state, notifier};
    fakes::FakeNetMessenger messenger;
    NetMessage netSend{messenger, outageNotice};
};

TEST_F(NetMessageTest, HandsDestinationAndTextOnUnchanged) {
    // An empty destination and a CRLF in the text reach the messenger exactly as given.
    netSend.SendNetMessage("", "Vellicord: x\r\ny");
    EXPECT_THAT(messenger.sent, ElementsAre(Pair("", "Vellicord: x\r\ny")));
}

TEST_F(NetMessageTest, FailuresAreSilent) {
    // With the messenger set to fail, the attempt is still recorded and no exception leaves
    // SendNetMessage.
    messenger.fail = true;
    EXPECT_NO_THROW(netSend.SendNetMessage("desk2", "text"));
    EXPECT_EQ(messenger.sent.size(), 1u);
}

// A network message that would show on this desktop beside the outage's
// notification is not sent; everywhere else it goes as before.
TEST_F(NetMessageTest, IsNotSentWhereItWouldDoubleTheOutagesNotification) {
    struct Case {
        const char* lossNotification;
        bool lineWasUp;
        const char* destination;
        bool sent;
    };
    // Only the first case is held back: LossNotification is "1", the line was up, and the
    // destination is this-user. Another host, a line that was never up, the setting "0" or an
    // empty destination each let the message through.
    for (const Case c : {Case{"1", true, "this-user", false}, Case{"1", true, "desk2", true},
                         Case{"1", false, "this-user", true}, Case{"0", true, "this-user", true},
                         Case{"1", true, "", true}}) {
        fakes::MemorySettings caseSettings;
        caseSettings.Set("LossNotification", c.lossNotification);
        // Each case gets fresh settings, a fresh notice and a fresh messenger, so one case's
        // LineUp and sends do not carry into the next.
        OutageNotice caseNotice{caseSettings, clock, state, notifier};
        if (c.lineWasUp)
            caseNotice.LineUp();
        fakes::FakeNetMessenger caseMessenger;
        NetMessage caseSend{caseMessenger, caseNotice};
        caseSend.SendNetMessage(c.destination, "Vellicord: Connection lost!\r\nx");
        EXPECT_EQ(caseMessenger.sent.size(), c.sent ? 1u : 0u)
            << c.lossNotification << " " << c.lineWasUp << " " << c.destination;
    }
}

}  // namespace
}  // namespace vellicord

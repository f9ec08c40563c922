#include "notify/net_message.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_net_messenger.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(NetMessageTest, HandsDestinationAndTextOnUnchanged) {
    fakes::FakeNetMessenger messenger;
    NetMessage netSend{messenger};
    netSend.SendNetMessage("", "Vellicord: x\r\ny");
    EXPECT_THAT(messenger.sent, ElementsAre(Pair("", "Vellicord: x\r\ny")));
}

TEST(NetMessageTest, FailuresAreSilent) {
    fakes::FakeNetMessenger messenger;
    messenger.fail = true;
    NetMessage netSend{messenger};
    EXPECT_NO_THROW(netSend.SendNetMessage("desk2", "text"));
    EXPECT_EQ(messenger.sent.size(), 1u);
}

}  // namespace
}  // namespace vellicord

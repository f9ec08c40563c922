#include "net/net_exchange.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace vellicord {
namespace {

TEST(NetExchangeTest, AMessageComesBackAsItWent) {
    const std::string binary("\0\x01\xff\r\nend\n", 9);
    const NetMessage sent{"mail",
                          {{"server", "mail.example.org"},
                           {"body", "line one\r\n.\r\nend\r\n"},
                           {"password", binary},
                           {"from-name", ""},
                           {"subject", "\n"},
                           {"subject", "second of the name"}}};
    const std::string bytes = EncodeNetMessage(sent);
    ASSERT_TRUE(bytes.starts_with("vellicord-net 1 mail\nserver 16\nmail.example.org\n"));
    ASSERT_TRUE(bytes.ends_with("\nend\n"));

    const auto decoded = DecodeNetMessage(bytes);
    ASSERT_TRUE(std::holds_alternative<NetMessage>(decoded)) << std::get<std::string>(decoded);
    const NetMessage& received = std::get<NetMessage>(decoded);
    EXPECT_EQ(received.kind, sent.kind);
    EXPECT_EQ(received.fields, sent.fields);
    ASSERT_NE(received.Field("subject"), nullptr);
    EXPECT_EQ(*received.Field("subject"), "\n");
    EXPECT_EQ(received.Field("user"), nullptr);
}

TEST(NetExchangeTest, AMessageWithoutFieldsIsJustItsHeaderAndEnd) {
    EXPECT_EQ(EncodeNetMessage({"page", {}}), "vellicord-net 1 page\nend\n");
    const auto decoded = DecodeNetMessage("vellicord-net 1 page\nend\n");
    ASSERT_TRUE(std::holds_alternative<NetMessage>(decoded));
    EXPECT_TRUE(std::get<NetMessage>(decoded).fields.empty());
}

struct BadBytes {
    const char* name;
    std::string bytes;
    const char* reason;
};

class MalformedNetMessageTest : public ::testing::TestWithParam<BadBytes> {};

TEST_P(MalformedNetMessageTest, GivesAOneLineReason) {
    const auto decoded = DecodeNetMessage(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
    EXPECT_EQ(std::get<std::string>(decoded), GetParam().reason);
}

const std::string kHead = "vellicord-net 1 page\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedNetMessageTest,
    ::testing::Values(
        BadBytes{"Empty", "", "not a reply of vellicord-net"},
        BadBytes{"Garbage", "<html>Bad Gateway</html>\n", "not a reply of vellicord-net"},
        BadBytes{"OtherVersion", "vellicord-net 2 page\nend\n", "not a reply of vellicord-net"},
        BadBytes{"NoKind", "vellicord-net 1 \nend\n", "not a reply of vellicord-net"},
        BadBytes{"HeaderCut", "vellicord-net 1 pa", "not a reply of vellicord-net"},
        BadBytes{"NoEnd", kHead + "status 3\n200\n", "cut short"},
        BadBytes{"EndWithoutLineEnd", kHead + "end", "cut short"},
        BadBytes{"LengthPastTheEnd", kHead + "text 50\nshort\nend\n", "field 'text' cut short"},
        BadBytes{"ValueCutBeforeItsLineEnd", kHead + "text 5\nshort", "field 'text' cut short"},
        BadBytes{"LengthTooShort", kHead + "text 2\nshort\nend\n", "field 'text' malformed"},
        BadBytes{"NegativeLength", kHead + "text -1\nend\n", "field 'text' malformed"},
        BadBytes{"SignedLength", kHead + "text +1\nx\nend\n", "field 'text' malformed"},
        BadBytes{"HugeLength", kHead + "text 99999999999999999999\nend\n",
                 "field 'text' malformed"},
        BadBytes{"NoLength", kHead + "text\nend\n", "field 'text' malformed"},
        BadBytes{"TwoSpaces", kHead + "text  1\nx\nend\n", "field 'text' malformed"},
        BadBytes{"BadName", kHead + "Te\rxt 1\nx\nend\n", "a field's name is malformed"},
        BadBytes{"TrailingGarbage", kHead + "end\nmore", "bytes after the end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord

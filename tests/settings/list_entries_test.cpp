/*
 * Checks the helpers that turn dialog fields into stored entry rows and back. SmtpEntryFrom and
 * DynamicDnsEntryFrom return nullopt when a required field is empty as typed. They trim only
 * chosen fields and store the password through Scramble. The matching FieldsFrom functions undo
 * that, so a round trip gives the same row. The remaining helpers fill the user box for a service
 * and end a folder path in one slash.
 */
#include "settings/list_entries.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

TEST(SmtpEntryFrom, NeedsToAndFromAsTypedAndTrimsOnlyThem) {
    EXPECT_EQ(SmtpEntryFrom({"to@example.org", "", "smtp", "25", "", ""}), std::nullopt);
    EXPECT_EQ(SmtpEntryFrom({"", "from@example.org", "smtp", "25", "", ""}), std::nullopt);
    // Blanks only pass the test and leave an empty "To" cell.
    EXPECT_THAT(SmtpEntryFrom({"   ", "from@example.org", "", "25", "", ""}),
                Optional(ElementsAre("", "from@example.org", "", "25", "", "")));
    // Only To and From are trimmed. Server, user and password keep their blanks, and the stored
    // password is in scrambled form.
    EXPECT_THAT(
        SmtpEntryFrom({" to@example.org ", "\tfrom@example.org", " smtp ", "25", " me ", "pw"}),
        Optional(ElementsAre("to@example.org", "from@example.org", " smtp ", "25", " me ",
                             Scramble("pw"))));
}

TEST(SmtpFieldsFrom, GivesThePlainPasswordBack) {
    const SmtpFields typed{"to@example.org",
                           "from@example.org",
                           "smtp",
                           "587",
                           "me",
                           "s\xE9"
                           "cret"};
    const SmtpFields back = SmtpFieldsFrom(*SmtpEntryFrom(typed));
    EXPECT_EQ(back.Password,
              "s\xE9"
              "cret");
    EXPECT_EQ(back.Port, "587");
    // Rebuilding an entry from the read-back fields gives the same row, so saving unchanged fields
    // is stable.
    EXPECT_EQ(SmtpEntryFrom(back), SmtpEntryFrom(typed));
}

TEST(DynamicDnsEntryFrom, NeedsHostAndPasswordButNoUser) {
    // Host and password are required as typed, while an empty user is accepted.
    EXPECT_EQ(DynamicDnsEntryFrom({"DtDNS", "", "n/a", "pw", ""}), std::nullopt);
    EXPECT_EQ(DynamicDnsEntryFrom({"DtDNS", "home.example.org", "n/a", "", ""}), std::nullopt);
    EXPECT_THAT(DynamicDnsEntryFrom({"DynDNS", " home.example.org ", "", "pw", ""}),
                Optional(ElementsAre("DynDNS", "home.example.org", "", Scramble("pw"), "")));
    // Reading back keeps the user as stored, here the placeholder shown for DtDNS.
    const DynamicDnsFields back = DynamicDnsFieldsFrom({"DtDNS", "h", "n/a", Scramble("pw"), ""});
    EXPECT_EQ(back.Password, "pw");
    EXPECT_EQ(back.User, "n/a");
}

TEST(DynamicDnsEntryFrom, KeepsAServerOnlyForDynDns) {
    EXPECT_THAT(DynamicDnsEntryFrom({"DynDNS", "h", "u", "pw", " dyn.example.org:8443 "}),
                Optional(ElementsAre("DynDNS", "h", "u", Scramble("pw"), "dyn.example.org:8443")));
    // For DtDNS a typed server is dropped, while for DynDNS it is kept trimmed.
    EXPECT_THAT(DynamicDnsEntryFrom({"DtDNS", "h", "n/a", "pw", "dyn.example.org"}),
                Optional(ElementsAre("DtDNS", "h", "n/a", Scramble("pw"), "")));
    EXPECT_EQ(
        DynamicDnsFieldsFrom({"DynDNS", "h", "u", Scramble("pw"), "https://x.example"}).Server,
        "https://x.example");
}

TEST(UserNameFieldFor, DtDnsTakesNoAccountName) {
    EXPECT_EQ(UserNameFieldFor("DtDNS").text, "n/a");
    EXPECT_FALSE(UserNameFieldFor("DtDNS").enabled);
    EXPECT_EQ(UserNameFieldFor("DynDNS").text, "");
    EXPECT_TRUE(UserNameFieldFor("DynDNS").enabled);
}

TEST(WithTrailingSlash, EndsAFolderInOneSlash) {
    EXPECT_EQ(WithTrailingSlash("/home/u/P2P/Temp"), "/home/u/P2P/Temp/");
    EXPECT_EQ(WithTrailingSlash("/home/u/P2P/Temp/"), "/home/u/P2P/Temp/");
    // The root already ends in a slash and is left alone.
    EXPECT_EQ(WithTrailingSlash("/"), "/");
}

}  // namespace
}  // namespace vellicord

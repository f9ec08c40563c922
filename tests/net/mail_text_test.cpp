#include "net/mail_text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vellicord {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

MailMessage Message() {
    MailMessage message;
    message.from = "box@example.org";
    message.fromDisplayName = "Vellicord v1.0";
    message.to = "admin@example.org";
    message.subject = "Vellicord v1.0";
    message.body = "line one\r\n";
    return message;
}

std::string Headers(const std::string& text) {
    return text.substr(0, text.find("\r\n\r\n") + 2);
}
std::string Body(const std::string& text) {
    return text.substr(text.find("\r\n\r\n") + 4);
}

TEST(MailTextTest, HeadersOfAPlainMessage) {
    const std::string text = ComposeMailText(Message(), 0, "<id@example.org>");
    EXPECT_THAT(text, MatchesRegex("Date: [A-Z][a-z][a-z], [0-9]{2} [A-Z][a-z][a-z] [0-9]{4} "
                                   "[0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}\r\n.*"));
    EXPECT_THAT(Headers(text), HasSubstr("\r\nFrom: \"Vellicord v1.0\" <box@example.org>\r\n"
                                         "To: <admin@example.org>\r\n"
                                         "Subject: Vellicord v1.0\r\n"
                                         "Message-ID: <id@example.org>\r\n"
                                         "MIME-Version: 1.0\r\n"
                                         "Content-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_EQ(Body(text), "line one\r\n");
}

TEST(MailTextTest, DateIsEnglishLocalTimeWithOffset) {
    setenv("TZ", "CET-1", 1);
    tzset();
    // 2026-12-05 19:41:18 UTC, 20:41:18 an hour east of it.
    EXPECT_EQ(FormatMailDate(1796499678), "Sat, 05 Dec 2026 20:41:18 +0100");
    setenv("TZ", "NST+3:30", 1);
    tzset();
    EXPECT_EQ(FormatMailDate(1796499678), "Sat, 05 Dec 2026 16:11:18 -0330");
    unsetenv("TZ");
    tzset();
}

TEST(MailTextTest, HeaderValuesCannotBreakTheHeaderBlock) {
    struct Case {
        std::string displayName;
        std::string subject;
        std::string fromHeader;
        std::string subjectHeader;
    };
    for (const Case& c : {
             Case{"Say \"hi\" \\o/", "plain", "From: \"Say \\\"hi\\\" \\\\o/\" <box@example.org>",
                  "Subject: plain"},
             Case{"Two\r\nBcc: x@y", "a\r\nBcc: x@y", "From: \"Two  Bcc: x@y\" <box@example.org>",
                  "Subject: a  Bcc: x@y"},
             Case{"Caf\xc3\xa9", "Caf\xc3\xa9", "From: =?UTF-8?B?Q2Fmw6k=?= <box@example.org>",
                  "Subject: =?UTF-8?B?Q2Fmw6k=?="},
         }) {
        SCOPED_TRACE(c.displayName);
        MailMessage message = Message();
        message.fromDisplayName = c.displayName;
        message.subject = c.subject;
        const std::string headers = Headers(ComposeMailText(message, 0, "<id@x>"));
        EXPECT_THAT(headers, HasSubstr("\r\n" + c.fromHeader + "\r\n"));
        EXPECT_THAT(headers, HasSubstr("\r\n" + c.subjectHeader + "\r\n"));
        EXPECT_THAT(headers, Not(HasSubstr("\r\nBcc:")));
    }
}

TEST(MailTextTest, BodyLinesEndInCrLf) {
    struct Case {
        std::string body;
        std::string sent;
    };
    for (const Case& c : {Case{"a\r\nb\r\n", "a\r\nb\r\n"}, Case{"a\nb", "a\r\nb\r\n"},
                          Case{"a\rb\r\n\r\n", "a\r\nb\r\n\r\n"}, Case{"", ""},
                          Case{".\r\n..x\r\n", ".\r\n..x\r\n"}}) {
        MailMessage message = Message();
        message.body = c.body;
        EXPECT_EQ(Body(ComposeMailText(message, 0, "<id@x>")), c.sent);
    }
}

// Up to 998 octets a line goes as it is; one octet more and the body goes
// as quoted-printable, in lines of at most 76 characters.
TEST(MailTextTest, OnlyABodyWithALineBeyond998OctetsIsEncoded) {
    MailMessage message = Message();
    message.body = std::string(998, 'a') + "\r\n";
    std::string text = ComposeMailText(message, 0, "<id@x>");
    EXPECT_THAT(Headers(text), HasSubstr("\r\nContent-Transfer-Encoding: 8bit\r\n"));
    EXPECT_EQ(Body(text), message.body);

    message.body = "a=b \r\n" + std::string(999, 'a') + "\r\n";
    text = ComposeMailText(message, 0, "<id@x>");
    EXPECT_THAT(Headers(text), HasSubstr("\r\nContent-Transfer-Encoding: quoted-printable\r\n"));
    const std::string body = Body(text);
    EXPECT_THAT(body, ::testing::StartsWith("a=3Db=20\r\n" + std::string(75, 'a') + "=\r\n"));
    std::size_t lines = 0;
    for (std::size_t start = 0, end; (end = body.find("\r\n", start)) != std::string::npos;
         start = end + 2, ++lines)
        EXPECT_LE(end - start, 76u);
    EXPECT_EQ(lines, 1u + 14u);  // 999 = 13 * 75 + 24
}

TEST(MailTextTest, MessageIdsAreUniqueAndUseTheSendersDomain) {
    const std::string first = MakeMessageId("box@example.org", 1796499678);
    EXPECT_THAT(first, MatchesRegex("<[0-9a-f]{16}\\.1796499678@example\\.org>"));
    EXPECT_NE(first, MakeMessageId("box@example.org", 1796499678));
    EXPECT_THAT(MakeMessageId("", 1), EndsWith("@localhost>"));
    EXPECT_THAT(MakeMessageId("a@b>c", 1), EndsWith("@localhost>"));
}

}  // namespace
}  // namespace vellicord

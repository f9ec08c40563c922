#include "net/page_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/html_text.hpp"

namespace vellicord {
namespace {

struct HtmlCase {
    const char* name;
    const char* html;
    const char* text;
};

class HtmlToTextTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlToTextTest, GivesTheBodysVisibleText) {
    EXPECT_EQ(HtmlToText(GetParam().html), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlToTextTest,
    ::testing::Values(
        HtmlCase{"VersionPage",
                 "<html><head><title>Latest version</title></head>\n<body>\n  1.5\n</body></html>",
                 "1.5"},
        HtmlCase{"BareText", "good 10.0.0.2", "good 10.0.0.2"},
        HtmlCase{"BlanksCollapse", "<p>  Host   home\tnow\n points  </p>", "Host home now points"},
        HtmlCase{"InlineElementsJoin", "<b>go</b>od <i>1.2.3.4</i>", "good 1.2.3.4"},
        HtmlCase{"BlocksBreakLines", "<h1>Error</h1><p>Bad login</p><div>Try again</div>",
                 "Error\r\nBad login\r\nTry again"},
        HtmlCase{"BrBreaksAndKeepsBlankLines", "one<br>two<br><br>three",
                 "one\r\ntwo\r\n\r\nthree"},
        HtmlCase{"ScriptsAndStylesAreHidden",
                 "<style>p{color:red}</style><p>shown<script>var good=1;</script></p>"
                 "<noscript>enable scripts</noscript>",
                 "shown"},
        HtmlCase{"EntitiesAreDecoded", "<p>a &amp; b &lt;c&gt; caf&eacute;</p>",
                 "a & b <c> caf\xC3\xA9"},
        HtmlCase{"TableCellsAndRows",
                 "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\tb\r\nc"},
        HtmlCase{"PreformattedKeepsItsLayout", "<pre>line 1\n  line 2</pre>", "line 1\r\n  line 2"},
        HtmlCase{"MalformedMarkupIsReadAnyway", "<p>open <b>bold <i>both</p>tail",
                 "open bold both\r\ntail"},
        HtmlCase{"FramesetHasNoBody", "<html><frameset><frame src=a></frameset></html>", ""},
        HtmlCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlToText, ReadsTheServersCharsetOrThePagesOwn) {
    EXPECT_EQ(HtmlToText("<p>caf\xE9</p>", "iso-8859-1"), "caf\xC3\xA9");
    EXPECT_EQ(HtmlToText("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>"), "caf\xC3\xA9");
    EXPECT_EQ(HtmlToText("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>", "no-such-charset"),
              "caf\xC3\xA9");
}

// One U+FFFD for each broken sequence, as a browser shows it, so that the
// text passed on to the log and the mail is always UTF-8.
TEST(HtmlToText, BytesThatAreNotTheClaimedUtf8ShowAsReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"o\xEB x", "o" + replacement + " x"},
        {"\xE2\x82 \xE2\x82\xAC", replacement + " \xE2\x82\xAC"},
        {"\xC0\xAF.", replacement + replacement + "."},
        {"\xF0\x9F\x98", replacement},
        {"\xC3\xA9\xFF", "\xC3\xA9" + replacement},
    };
    for (const auto& [body, text] : cases)
        EXPECT_EQ(HtmlToText("<p>" + body + "</p>", "utf-8"), text) << body;
}

TEST(HtmlToText, SurvivesDeepNesting) {
    const auto nested = [](int depth) {
        std::string html;
        for (int i = 0; i < depth; ++i)
            html += "<div><span>";
        return html + "deep";
    };
    EXPECT_EQ(HtmlToText(nested(100)), "deep");
    // Past the parser's own depth limit the rest is dropped, without a crash.
    EXPECT_NO_THROW(HtmlToText(nested(100000)));
}

TEST(PageText, ChoosesByContentType) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"<p>good</p>", "text/html; charset=utf-8", "good"},
        {"<p>good</p>", "", "good"},
        {"<p>good</p>", "TEXT/HTML", "good"},
        {"<p>good</p>", "text/plain", "<p>good</p>"},
        {"good 10.0.0.2\n", "text/plain; charset=us-ascii", "good 10.0.0.2"},
        {"badauth\nline two\rline three\r\n\r\n", "text/plain",
         "badauth\r\nline two\r\nline three"},
        {"  \r\n", "text/plain", ""},
    };
    for (const auto& [body, type, text] : cases)
        EXPECT_EQ(PageText(body, type), text) << body << " as " << type;
}

// A server's reply ends up in the log file, the log window and the mail: the
// control characters that no browser shows (a terminal would obey them) are
// left out; tabs and line ends stay.
TEST(PageText, LeavesOutControlCharactersThatABrowserDoesNotShow) {
    using namespace std::string_literals;
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"good \x1b[2J\x1b]0;owned\x07 10.0.0.2", "text/plain", "good [2J]0;owned 10.0.0.2"},
        {"bad\0auth\x7f\x01\tx\r\ny"s, "text/plain", "badauth\tx\r\ny"},
        {"<p>good \x1b[31m1.2.3.4 \x08</p>", "text/html", "good [31m1.2.3.4"},
        {"good \x07\r\n", "text/plain", "good"},
    };
    for (const auto& [body, type, text] : cases)
        EXPECT_EQ(PageText(body, type), text) << body << " as " << type;
}

}  // namespace
}  // namespace vellicord

/*
 * Tests VersionChecker::VersionCheck. It builds the version page address from the VersionPageURL
 * setting and fetches it with a user agent through a fake page fetcher. It logs a message only
 * when the page holds a short number higher than this program's 1.0, shown with one decimal. The
 * tests also cover the two helpers this relies on: LeadingNumber, which reads the numeric prefix
 * of a text, and FormatOneDecimal, which writes a value rounded to one decimal.
 */
#include "services/version_checker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_page_fetcher.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "services/logged_messages.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LoggedMessages;

class VersionCheckerTest : public ::testing::Test {
  protected:
    // Logging stays in the window so LoggedMessages sees every message.
    VersionCheckerTest() { settings.Set("LogToDisk", "0"); }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakePageFetcher fetcher;
    VersionChecker checker{settings, log, fetcher};
};

TEST_F(VersionCheckerTest, AsksTheVersionPageWithTheUserAgent) {
    // The first fetch uses the built-in base address because VersionPageURL is unset; the second
    // appends the same page path to the stored base.
    checker.VersionCheck();
    settings.Set("VersionPageURL", "http://127.0.0.1:8080/mirror");
    checker.VersionCheck();
    ASSERT_EQ(fetcher.requests.size(), 2u);
    EXPECT_EQ(fetcher.requests[0].url, "http://www.vellicord.org/vellicord/version.htm");
    EXPECT_EQ(fetcher.requests[1].url, "http://127.0.0.1:8080/mirror/vellicord/version.htm");
    EXPECT_EQ(fetcher.requests[1].userAgent, "Vellicord - Vellicord - 1.0");
}

TEST_F(VersionCheckerTest, AStoreThatCannotBeReadEndsTheProgram) {
    // Throws when the base address is read. The using declaration keeps the other GetSetting
    // overloads of MemorySettings visible beside this override.
    struct BrokenStore : fakes::MemorySettings {
        using MemorySettings::GetSetting;
        std::string GetSetting(std::string_view section, std::string_view key,
                               std::string_view defaultValue) override {
            if (key == "VersionPageURL")
                throw RunTimeError(ErrorNumber::PathFileAccessError);
            return MemorySettings::GetSetting(section, key, defaultValue);
        }
    } store;
    int unloads = 0;
    log.SetUnloadRequest([&] { ++unloads; });
    VersionChecker broken{store, log, fetcher};
    // The failed read is logged under the VersionCheck label and requests one unload before any
    // page is fetched.
    broken.VersionCheck();
    EXPECT_EQ(unloads, 1);
    EXPECT_THAT(fetcher.requests, IsEmpty());
    EXPECT_THAT(files.Files()["/logs/VLK20261205.log"],
                ::testing::EndsWith("VersionCheck:75 Path/File access error\r\n"));
}

// One page body and the message expected for it.
struct PageCase {
    const char* page;
    const char* logged;  // "" for nothing
};

class VersionPageTest : public VersionCheckerTest,
                        public ::testing::WithParamInterface<PageCase> {};

// This program is version 1.0.
TEST_P(VersionPageTest, LogsOnlyAShortHigherNumber) {
    fetcher.pages = {GetParam().page};
    checker.VersionCheck();
    if (std::string(GetParam().logged).empty())
        EXPECT_THAT(LoggedMessages(log), IsEmpty());
    else
        EXPECT_THAT(LoggedMessages(log), ElementsAre(GetParam().logged));
}

// Numbers above 1.0 are logged rounded: 1.26 and 1.25 both show as 1.3, and 1.15 as 1.2. A
// trailing non-digit, as in 1.5x, is ignored. Equal or lower values, pages of five or more
// characters and pages with no leading number log nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, VersionPageTest,
    ::testing::Values(PageCase{"1.5", "Version 1.5 of Vellicord available."},
                      PageCase{"2", "Version 2.0 of Vellicord available."},
                      PageCase{"1.26", "Version 1.3 of Vellicord available."},
                      PageCase{"1.25", "Version 1.3 of Vellicord available."},
                      PageCase{"1.15", "Version 1.2 of Vellicord available."},
                      PageCase{"1.5x", "Version 1.5 of Vellicord available."},
                      PageCase{"1.10", "Version 1.1 of Vellicord available."}, PageCase{"1.0", ""},
                      PageCase{"1.00", ""}, PageCase{"0.9", ""},
                      PageCase{"1.125", ""},  // five characters: ignored even as a number
                      PageCase{"Cannot load the page from www.vellicord.org: timed out", ""},
                      PageCase{"", ""}, PageCase{"v2", ""}, PageCase{"-3", ""}));

// A sign and a leading point are accepted. Reading stops at a second point, a space or an exponent
// letter, and a text that does not start with a number reads as 0.
TEST(LeadingNumber, ReadsTheLongestDecimalPrefix) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1.5", 1.5}, {"1.10", 1.1}, {"1.9", 1.9},   {"12", 12}, {"+2.5", 2.5}, {"-1.5", -1.5},
        {".5", 0.5},  {"7.", 7},     {"1.2.3", 1.2}, {"3 4", 3}, {"", 0},       {"abc", 0},
        {".", 0},     {"-", 0},      {" 1", 0},      {"1e3", 1}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << '"' << text << '"';
}

// Halves go away from zero in both directions, 99.99 carries into a new digit, and a value that
// rounds to zero prints without a minus sign.
TEST(FormatOneDecimal, RoundsHalfAwayFromZero) {
    EXPECT_EQ(FormatOneDecimal(1.5), "1.5");
    EXPECT_EQ(FormatOneDecimal(2), "2.0");
    EXPECT_EQ(FormatOneDecimal(1.26), "1.3");
    EXPECT_EQ(FormatOneDecimal(1.05), "1.1");
    EXPECT_EQ(FormatOneDecimal(1.04), "1.0");
    EXPECT_EQ(FormatOneDecimal(99.99), "100.0");
    EXPECT_EQ(FormatOneDecimal(-1.05), "-1.1");
    EXPECT_EQ(FormatOneDecimal(-0.04), "0.0");
}

// Ten times such a value does not fit in any integer; it once came out as a
// negative number.
TEST(FormatOneDecimal, WritesEveryDigitOfAHugeValue) {
    // 1e19 is beyond the 64-bit integer range, yet every digit is written.
    EXPECT_EQ(FormatOneDecimal(1e19), "10000000000000000000.0");
    EXPECT_EQ(FormatOneDecimal(-4503599627370497.0), "-4503599627370497.0");
    // 194 digits plus ".0" make 196 characters, and reading the text back returns the same double.
    const std::string huge = FormatOneDecimal(8.398467592797787e193);
    EXPECT_EQ(huge.size(), 196u);
    EXPECT_TRUE(huge.starts_with("83984675927977")) << huge;
    EXPECT_TRUE(huge.ends_with(".0")) << huge;
    EXPECT_DOUBLE_EQ(LeadingNumber(huge), 8.398467592797787e193);
    // Infinity has no digits and prints as inf.
    EXPECT_EQ(FormatOneDecimal(std::numeric_limits<double>::infinity()), "inf");
}

}  // namespace
}  // namespace vellicord

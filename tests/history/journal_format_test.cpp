/*
 * Checks the journal's line format from both ends: records written with FormatJournalRecord after
 * JournalHeader() must come back unchanged from ParseJournal. Each line carries the local time
 * with its UTC offset, then an event word, then an optional free text. The parser reports the
 * records, whether the last line was cut off, and how many lines it could not read. A journal
 * whose version is newer than this code, or a file with no journal header, throws
 * JournalVersionError instead of yielding records.
 */
#include "history/journal_format.hpp"

#include <gtest/gtest.h>

namespace vellicord {
namespace {

TEST(JournalFormat, RecordsRoundTripThroughTheirLines) {
    // The offsets cover east and west of UTC and offsets that are not whole hours (-34200 is
    // -9:30, 20700 is +5:45). The epoch moment with an empty text must survive too.
    const std::vector<JournalRecord> records = {
        {{1'797'112'064, 3600}, JournalEvent::Started, "Vellicord v1.0"},
        {{1'797'112'065, -34200}, JournalEvent::LineUp, "192.0.2.7"},
        {{0, 0}, JournalEvent::LineLost, ""},
        {{1'797'112'066, 20700}, JournalEvent::DialEnded, "error 691 Authentication failed"},
        {{1'797'112'067, 3600}, JournalEvent::Heartbeat, ""},
    };
    std::string text = JournalHeader();
    for (const JournalRecord& record : records)
        text += FormatJournalRecord(record);
    const JournalContents contents = ParseJournal(text);
    EXPECT_EQ(contents.records, records);
    EXPECT_FALSE(contents.tornTail);
    EXPECT_EQ(contents.unreadableLines, 0);
}

TEST(JournalFormat, ALineShowsLocalTimeWithItsOffset) {
    // 2026-12-05 04:07:44 UTC, one hour east of it.
    EXPECT_EQ(FormatJournalRecord({{1'796'443'664, 3600}, JournalEvent::LineUp, "10.0.0.2"}),
              "2026-12-05T05:07:44+01:00 up 10.0.0.2\n");
    // -9000 seconds is -2:30, so 04:07:44 UTC shows as 01:37:44. The Suspended event is written as
    // the word "sleep".
    EXPECT_EQ(FormatJournalRecord({{1'796'443'664, -9000}, JournalEvent::Suspended, ""}),
              "2026-12-05T01:37:44-02:30 sleep\n");
}

TEST(JournalFormat, FreeTextCannotBreakALine) {
    const std::string line =
        FormatJournalRecord({{0, 0}, JournalEvent::DialEnded, "error 1\r\nfake\x7f line"});
    // \r and \n each become one space and \x7f becomes another, which gives "1  fake  line".
    // Moment 0 with offset 0 prints as the epoch in UTC.
    EXPECT_EQ(line, "1970-01-01T00:00:00+00:00 dialed error 1  fake  line\n");
}

TEST(JournalFormat, ATornLastLineIsSkippedAndBadLinesAreCounted) {
    const std::string text = JournalHeader() +
                             "2026-12-05T05:07:44+01:00 up 10.0.0.2\n"
                             "2026-13-13T05:07:44+01:00 lost\n"  // no 13th month
                             "2026-12-13T05:07:45+01:00 jumped\n"
                             "garbage\n"
                             "2026-12-13T05:07:46+01:00 lost\n"
                             "2026-12-13T05:07:47+01";
    // Two records are kept: "up" and the "lost" at 05:07:46. The unreadable lines are the one with
    // month 13, the unknown word "jumped" and "garbage". The last line has no newline, so it is
    // dropped as a torn tail and not counted.
    const JournalContents contents = ParseJournal(text);
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[1].event, JournalEvent::LineLost);
    EXPECT_TRUE(contents.tornTail);
    EXPECT_EQ(contents.unreadableLines, 3);
}

TEST(JournalFormat, EmptyTextAndAHeaderAloneHoldNoRecords) {
    for (const std::string& text :
         {std::string(), JournalHeader(), std::string("Vellicord conn")}) {
        // None of these throws: an empty text, a header alone and a cut-off header all read as an
        // empty journal rather than a version error.
        const JournalContents contents = ParseJournal(text);
        EXPECT_TRUE(contents.records.empty()) << text;
    }
}

TEST(JournalFormat, ANewerVersionOrAStrangeFileIsAClearError) {
    const std::string newer = "Vellicord connection journal 2\n2026-12-13T05:07:44+01:00 lost\n";
    // The version number is read from the header line alone, so the line after it does not matter.
    EXPECT_EQ(JournalVersionOf(newer), 2);
    try {
        ParseJournal(newer);
        FAIL() << "a newer journal was read";
    } catch (const JournalVersionError& error) {
        // The message must say "newer" so the user learns why the file was refused.
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
    // A file that does not start with a journal header is refused the same way as a newer version.
    EXPECT_THROW(ParseJournal("[Settings]\nKey=1\n"), JournalVersionError);
}

}  // namespace
}  // namespace vellicord

/*
 * Tests PosixConnectionJournal in a real temporary folder: Append, Read and KeepSince, the file's
 * permission modes, torn or cut-short lines, and a journal of a newer version. The file's text is
 * read back through PosixFileSystem and compared with JournalHeader and FormatJournalRecord, so
 * the expectations follow the format's own functions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "history/journal_format.hpp"
#include "platform/posix_connection_journal.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

// Builds a record at the given epoch seconds, with the same second time field 3600 in every
// record. It is a Heartbeat with empty detail unless told otherwise.
JournalRecord At(std::int64_t epoch, JournalEvent event = JournalEvent::Heartbeat,
                 std::string detail = "") {
    return {{epoch, 3600}, event, std::move(detail)};
}

class ConnectionJournalFile : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    // The folders on this path do not exist yet, so the first Append must create them.
    std::string path_ = folder_ / "state/Vellicord/connection.journal";
    PosixConnectionJournal journal_{path_};
    PosixFileSystem files_;
};

TEST_F(ConnectionJournalFile, AppendsWholeLinesToAPrivateFileInANewFolder) {
    journal_.Append(At(100, JournalEvent::Started, "Vellicord v1.0"));
    journal_.Append(At(110, JournalEvent::LineUp, "10.0.0.2"));
    EXPECT_EQ(files_.ReadAll(path_),
              JournalHeader() +
                  FormatJournalRecord(At(100, JournalEvent::Started, "Vellicord v1.0")) +
                  FormatJournalRecord(At(110, JournalEvent::LineUp, "10.0.0.2")));
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    // The journal is readable and writable by its owner only (0600), and the folder it created is
    // owner-only (0700).
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder_ / "state/Vellicord").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(journal_.Read().records.size(), 2u);
}

TEST_F(ConnectionJournalFile, ARecordAfterATornLineStaysWhole) {
    journal_.Append(At(100));
    // A partial line with no newline follows the whole record, so the file no longer ends at a
    // line boundary.
    files_.Append(path_, "2026-12-05T05:0");  // a write cut short
    EXPECT_TRUE(journal_.Read().tornTail);
    // The next Append must start a new line so that its record is read whole. The torn text then
    // counts as one unreadable line and is no longer the tail.
    journal_.Append(At(200, JournalEvent::LineLost));
    const JournalContents contents = journal_.Read();
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[1], At(200, JournalEvent::LineLost));
    EXPECT_FALSE(contents.tornTail);
    EXPECT_EQ(contents.unreadableLines, 1);
}

TEST_F(ConnectionJournalFile, AHeaderCutShortStartsTheJournalAgain) {
    files_.Append(path_, "Vellicord connec");
    // A file holding only part of the header is started over: it ends up with a fresh header and
    // this one record.
    journal_.Append(At(100));
    EXPECT_EQ(files_.ReadAll(path_), JournalHeader() + FormatJournalRecord(At(100)));
}

TEST_F(ConnectionJournalFile, KeepSinceDropsOnlyTheOldRecordsAndKeepsTheFileMode) {
    for (std::int64_t time : {100, 200, 300, 400})
        journal_.Append(At(time));
    // A cutoff before every record keeps all four. The cutoff 300 keeps the records at or after
    // it, 300 and 400, and appending still works afterwards.
    journal_.KeepSince(50);
    EXPECT_EQ(journal_.Read().records.size(), 4u);
    journal_.KeepSince(300);
    const JournalContents contents = journal_.Read();
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[0].time.epochSeconds, 300);
    journal_.Append(At(500));
    EXPECT_EQ(journal_.Read().records.size(), 3u);
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    // The rewrite done by KeepSince leaves the mode at 0600.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ConnectionJournalFile, ANewerJournalIsNeverWritten) {
    const std::string newer =
        "Vellicord connection journal 2\n2026-12-05T05:07:44+01:00 lost with more\n";
    files_.ReplaceAtomically(path_, newer);
    // Append, KeepSince and Read all throw JournalVersionError on this header, and the file's text
    // is left unchanged.
    EXPECT_THROW(journal_.Append(At(100)), JournalVersionError);
    EXPECT_THROW(journal_.KeepSince(2'000'000'000), JournalVersionError);
    EXPECT_THROW(journal_.Read(), JournalVersionError);
    EXPECT_EQ(files_.ReadAll(path_), newer);
}

TEST_F(ConnectionJournalFile, AMissingJournalReadsEmpty) {
    EXPECT_TRUE(journal_.Read().records.empty());
    // Pruning a journal that does not exist creates no file, as the empty Stamp shows.
    journal_.KeepSince(1000);
    EXPECT_FALSE(files_.Stamp(path_));
}

}  // namespace
}  // namespace vellicord

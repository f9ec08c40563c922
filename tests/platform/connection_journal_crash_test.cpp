#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/posix_connection_journal.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

constexpr int kKills = 200;
// Records the writer keeps when it prunes, so that rewrites happen often.
constexpr std::int64_t kKept = 100;
constexpr std::int64_t kPrunePeriod = 37;
// What the writer tells after each Append and after each KeepSince.
constexpr char kAppended = 'a';
constexpr char kPruned = 'p';

// Record number `n`: its time is its number, its detail names it.
JournalRecord Numbered(std::int64_t n) {
    return {{n, 3600}, JournalEvent::DialEnded, "error " + std::to_string(n) + " of the test"};
}

// Appends numbered records after the last one it finds, prunes now and then,
// and tells `progress` of each record whose Append returned and each prune.
[[noreturn]] void Writer(const std::string& path, int progress) {
    PosixConnectionJournal journal(path);
    const JournalContents contents = journal.Read();
    std::int64_t next =
        contents.records.empty() ? 1 : contents.records.back().time.epochSeconds + 1;
    for (;; ++next) {
        journal.Append(Numbered(next));
        [[maybe_unused]] auto written = ::write(progress, &kAppended, 1);
        if (next % kPrunePeriod == 0) {
            journal.KeepSince(next - kKept);
            written = ::write(progress, &kPruned, 1);
        }
    }
}

TEST(ConnectionJournalCrash, AKilledWriterLosesAtMostTheRecordItWasWriting) {
    testing::TempFolder folder;
    const std::string path = folder / "Vellicord/connection.journal";
    PosixConnectionJournal reader(path);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 3000);
    std::int64_t last = 0;
    bool everPruned = false;
    for (int round = 0; round < kKills; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            Writer(path, progress[1]);
        ::close(progress[1]);
        // Wait for the first whole record, then kill at a random moment of the ones after.
        char done = 0;
        ASSERT_EQ(::read(progress[0], &done, 1), 1)
            << "the writer wrote nothing in round " << round;
        std::int64_t acknowledged = 1;
        bool pruned = false;
        if (round % 20 == 19) {
            // A slow disk can make every random kill land inside a rewrite;
            // these rounds wait for one that drops records to finish.
            bool dropped = false;
            while (!dropped) {
                ASSERT_EQ(::read(progress[0], &done, 1), 1);
                acknowledged += done == kAppended;
                pruned = pruned || done == kPruned;
                dropped = done == kPruned && last + acknowledged > kKept + 1;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        }
        ::kill(writer, SIGKILL);
        // Every record acknowledged before the kill must be there.
        ::fcntl(progress[0], F_SETFL, O_NONBLOCK);
        while (::read(progress[0], &done, 1) == 1) {
            acknowledged += done == kAppended;
            pruned = pruned || done == kPruned;
        }
        ::close(progress[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const JournalContents contents = reader.Read();
        ASSERT_EQ(contents.unreadableLines, 0) << "a broken line in round " << round;
        ASSERT_FALSE(contents.records.empty()) << "the journal vanished in round " << round;
        const std::int64_t first = contents.records.front().time.epochSeconds;
        for (std::size_t i = 0; i < contents.records.size(); ++i)
            ASSERT_EQ(contents.records[i], Numbered(first + static_cast<std::int64_t>(i)))
                << "a record is missing or wrong in round " << round;
        const std::int64_t newest = contents.records.back().time.epochSeconds;
        ASSERT_GE(newest, last + acknowledged) << "a written record was lost in round " << round;
        ASSERT_GE(first, 1);
        // A kill may cut a rewrite short, which leaves the old records; after
        // a finished one no more than a period's records come on top.
        if (pruned) {
            ASSERT_LE(newest - first, kKept + kPrunePeriod)
                << "the journal was not pruned in round " << round;
        }
        everPruned = everPruned || first > 1;
        last = newest;
    }
    EXPECT_TRUE(everPruned);
    std::printf("%d kills; %lld records written\n", kKills, static_cast<long long>(last));
}

}  // namespace
}  // namespace vellicord

/*
 * Tests SettingsStore over WatchedFileSystem, a wrapper around the in-memory file system. The
 * wrapper counts reads and writes, can make reads throw, and lets a test replace the file text as
 * another program would. The tests show the store parsing the file again only after its stamp
 * changes, keeping text written by others when it saves, and leaving both the file and its own
 * reads unchanged after a failed write. They also show edits made inside SaveTogether, even nested
 * ones, applied in one write or not at all.
 */
#include "settings/settings_store.hpp"

#include <gtest/gtest.h>

#include "fakes/memory_file_system.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

constexpr const char* kPath = "/home/u/.config/Vellicord/Vellicord.ini";

// Memory files that count reads and writes, and that let a test edit a file
// as another program would, or make it unreadable.
class WatchedFileSystem : public FileSystem {
  public:
    // The stamp's inode is replaced by the count of outside edits, so each EditOutside gives a new
    // stamp; this is what makes the store read the file again after another program's edit.
    std::optional<FileStamp> Stamp(const std::string& path) override {
        auto stamp = inner_.Stamp(path);
        if (stamp)
            stamp->inode = outsideEdits_;
        return stamp;
    }
    std::string ReadAll(const std::string& path) override {
        // Counted before the unreadable check, so a refused read still counts as an attempt.
        ++reads;
        if (unreadable)
            throw RunTimeError(ErrorNumber::PathFileAccessError,
                               "Path/File access error: " + path + ": Permission denied");
        return inner_.ReadAll(path);
    }
    void ReplaceAtomically(const std::string& path, std::string_view content) override {
        // Counted before the inner write, so a write that fails after BreakWrites still counts as
        // an attempt.
        ++writes;
        inner_.ReplaceAtomically(path, content);
    }
    void Append(const std::string& path, std::string_view content) override {
        inner_.Append(path, content);
    }
    std::vector<std::string> ListFiles(const std::string& folder) override {
        return inner_.ListFiles(folder);
    }
    void Remove(const std::string& path) override { inner_.Remove(path); }

    // Writes straight into the inner files, bypassing both counters, and bumps the number Stamp
    // reports.
    void EditOutside(const std::string& text) {
        inner_.Files()[kPath] = text;
        ++outsideEdits_;
    }
    const std::string& Text() { return inner_.Files()[kPath]; }
    bool Exists() { return inner_.Files().count(kPath) != 0; }
    void BreakWrites() { inner_.BreakWrites(kPath); }

    int reads = 0;
    int writes = 0;
    bool unreadable = false;

  private:
    fakes::MemoryFileSystem inner_;
    std::uint64_t outsideEdits_ = 0;
};

// Returns the number of a thrown RunTimeError, or 0 when the operation finishes; any other
// exception passes through.
int ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RunTimeError& error) {
        return error.Number();
    }
    return 0;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    WatchedFileSystem files;
    SettingsStore store{files, kPath};
};

TEST_F(SettingsStoreTest, MissingFileReadsAsEmptyUntilTheFirstSave) {
    // With no file, the default is returned as text, so the int 5 comes back as "5".
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs", 5), "5");
    EXPECT_EQ(store.GetSetting(section::Settings, "PhoneEntry"), "");
    store.DeleteSetting(section::Settings, "PhoneEntry");
    // Deleting a key that is not there must not create the file.
    EXPECT_FALSE(files.Exists()) << "deleting a missing key wrote a file";

    store.SaveSetting(section::Settings, "PhoneEntry", "");
    // The first save creates the file with its section header, and an empty value is written as
    // "PhoneEntry=".
    EXPECT_EQ(files.Text(), "[Settings]\nPhoneEntry=\n");
    // A stored empty value wins over the default.
    EXPECT_EQ(store.GetSetting(section::Settings, "PhoneEntry", "default"), "");
}

TEST_F(SettingsStoreTest, AnUnchangedFileIsNotParsedAgain) {
    files.EditOutside("[Settings]\nLogToDisk=0\n");
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(store.GetSetting(section::Settings, "LogToDisk", 1), "0");
    // A hundred reads parse the file once because its stamp never changes.
    EXPECT_EQ(files.reads, 1);

    store.SaveSetting(section::Settings, "KeepLogs", "7");
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs"), "7");
    // The store updates its own copy when it saves, so reading its own write costs no file read.
    EXPECT_EQ(files.reads, 1) << "its own save made the store read the file again";
}

TEST_F(SettingsStoreTest, AnOutsideEditIsSeenByTheNextRead) {
    store.SaveSetting(section::Settings, "DNSRebootOn", "3");
    // Saved as DNSRebootOn and read as DnsRebootOn, so key lookup ignores case.
    EXPECT_EQ(store.GetSetting(section::Settings, "DnsRebootOn"), "3");
    // The outside edit uses a lowercase section and key and changes the stamp, so the next read
    // must pick it up.
    files.EditOutside("[settings]\ndnsrebooton=8\n");
    EXPECT_EQ(store.GetSetting(section::Settings, "DnsRebootOn"), "8");
    files.EditOutside("");
    // An empty file holds no keys, so the default comes back.
    EXPECT_EQ(store.GetSetting(section::Settings, "DnsRebootOn", "none"), "none");
}

TEST_F(SettingsStoreTest, ASaveKeepsWhatAnotherProgramWroteMeanwhile) {
    store.SaveSetting(section::Settings, "A", "1");
    files.EditOutside("[Settings]\nA=1\n; added by hand\nB=2\n");
    store.SaveSetting(section::Settings, "C", "3");
    // The second save starts from the hand-edited text, so the comment and B stay and C goes after
    // them at the end of the section.
    EXPECT_EQ(files.Text(), "[Settings]\nA=1\n; added by hand\nB=2\nC=3\n");
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesFileAndReadsAsTheyWere) {
    store.SaveSetting(section::Settings, "KeepLogs", "5");
    const std::string before = files.Text();
    files.BreakWrites();

    // With writes broken, a save to an existing section, a save to a new section and a delete all
    // throw the same error number.
    EXPECT_EQ(ErrorOf([&] { store.SaveSetting(section::Settings, "KeepLogs", "9"); }), 75);
    EXPECT_EQ(ErrorOf([&] { store.SaveSetting(section::SMTP, "SMTPTo1", "a@b"); }), 75);
    EXPECT_EQ(ErrorOf([&] { store.DeleteSetting(section::Settings, "KeepLogs"); }), 75);

    EXPECT_EQ(files.Text(), before);
    // The store's own view must also be unchanged: a failed edit is not kept in memory.
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs"), "5");
    EXPECT_EQ(store.GetSetting(section::SMTP, "SMTPTo1", "none"), "none");
}

TEST_F(SettingsStoreTest, AnUnreadableFileRaisesAndIsNeverWrittenOver) {
    files.EditOutside("[Settings]\nPhoneEntry=My line\n");
    // From here every read throws, and its description includes the file's path.
    files.unreadable = true;
    try {
        store.GetSetting(section::Settings, "PhoneEntry");
        ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.Number(), 75);
        EXPECT_NE(error.Description().find(kPath), std::string::npos) << error.Description();
    }
    EXPECT_EQ(ErrorOf([&] { store.SaveSetting(section::Settings, "PhoneEntry", "x"); }), 75);
    EXPECT_EQ(ErrorOf([&] { store.DeleteSetting(section::Settings, "PhoneEntry"); }), 75);
    // Save and delete also fail because the current file cannot be read, and no write is even
    // tried.
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.Text(), "[Settings]\nPhoneEntry=My line\n");

    files.unreadable = false;
    // Once the file is readable again, its contents come back as they were.
    EXPECT_EQ(store.GetSetting(section::Settings, "PhoneEntry"), "My line");
}

TEST_F(SettingsStoreTest, ANameTheFileCannotHoldWritesNothing) {
    // A key containing '=' is refused before any write, and an empty section is refused even on a
    // read.
    EXPECT_EQ(ErrorOf([&] { store.SaveSetting(section::Settings, "Bad=Key", "1"); }), 5);
    EXPECT_EQ(ErrorOf([&] { store.GetSetting("", "Key"); }), 5);
    EXPECT_EQ(files.writes, 0);
}

TEST_F(SettingsStoreTest, EveryByteValueSurvivesAFreshStore) {
    // Every value from 0 to 255, including newline and '=', goes into one value; a fresh store
    // reading the file must return the same bytes. Host1 checks that surrounding spaces are kept.
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes += static_cast<char>(byte);
    store.SaveSetting(section::DynamicDNS, "Password1", allBytes);
    store.SaveSetting(section::DynamicDNS, "Host1", " example.org ");

    SettingsStore fresh(files, kPath);
    EXPECT_EQ(fresh.GetSetting(section::DynamicDNS, "Password1"), allBytes);
    EXPECT_EQ(fresh.GetSetting(section::DynamicDNS, "Host1"), " example.org ");
}

TEST_F(SettingsStoreTest, EditsSavedTogetherAreWrittenOnce) {
    store.SaveSetting(section::SMTP, "SMTPTo1", "old@example.org");
    // Reset after the setup save so only writes from the group are counted.
    files.writes = 0;

    store.SaveTogether([&] {
        store.DeleteSetting(section::SMTP, "SMTPTo1");
        // Inside a group, reads already see the pending delete.
        EXPECT_EQ(store.GetSetting(section::SMTP, "SMTPTo1", "gone"), "gone");
        // A nested group adds its edits to the outer one and does not write when it ends.
        store.SaveTogether([&] { store.SaveSetting(section::Settings, "FirstRun", "0"); });
        for (int key = 0; key < 40; ++key)
            store.SaveSetting(section::Settings, "Key" + std::to_string(key), "1");
        EXPECT_EQ(files.writes, 0) << "written before the end";
    });

    // The delete, FirstRun and the forty keys, forty-two edits in all, reach the file in one
    // write.
    EXPECT_EQ(files.writes, 1);
    SettingsStore fresh(files, kPath);
    EXPECT_EQ(fresh.GetSetting(section::Settings, "FirstRun"), "0");
    EXPECT_EQ(fresh.GetSetting(section::Settings, "Key39"), "1");
    EXPECT_EQ(fresh.GetSetting(section::SMTP, "SMTPTo1", "gone"), "gone");

    store.SaveTogether([&] { store.SaveSetting(section::Settings, "FirstRun", "0"); });
    // FirstRun is already "0", so a group that changes nothing does not write.
    EXPECT_EQ(files.writes, 1) << "nothing changed, yet the file was written";
}

TEST_F(SettingsStoreTest, EditsSavedTogetherAreAllOrNothing) {
    store.SaveSetting(section::Settings, "KeepLogs", "5");
    const std::string before = files.Text();
    const auto edits = [&] {
        store.SaveSetting(section::Settings, "KeepLogs", "9");
        store.SaveSetting(section::Settings, "LogToDisk", "0");
    };

    // The bad key throws inside the group, and the two good edits before it are dropped as well.
    EXPECT_EQ(ErrorOf([&] {
                  store.SaveTogether([&] {
                      edits();
                      store.SaveSetting(section::Settings, "Bad=Key", "1");
                  });
              }),
              5);
    files.BreakWrites();
    // The same edits with writes broken throw, and again neither edit is kept.
    EXPECT_EQ(ErrorOf([&] { store.SaveTogether(edits); }), 75);

    EXPECT_EQ(files.Text(), before);
    EXPECT_EQ(store.GetSetting(section::Settings, "KeepLogs"), "5");
    EXPECT_EQ(store.GetSetting(section::Settings, "LogToDisk", "none"), "none");
}

}  // namespace
}  // namespace vellicord

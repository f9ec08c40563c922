/*
 * Tests PosixFileSystem against a real temporary folder. Replacing or appending creates missing
 * folders with mode 0700 and files with 0600. Replacement follows symbolic links to their targets
 * and puts a new file in place of the old one. A folder, pipe or device where a file belongs, or a
 * file where a folder belongs, raises RunTimeError with number 75; a missing file raises 53.
 * ErrorOf catches the error, and ExpectRaise compares its number and full text, which Described
 * builds from the error's description, the path and the system's reason. The last test uses a tiny
 * tmpfs in a private mount namespace to show a full or read-only disk leaves the old file whole.
 */
#include "platform/posix_file_system.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "platform/ports/run_time_error.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

struct Raised {
    int number = 0;
    std::string description;
};

// When nothing is raised the result has number 0 and empty text, so a missing error fails the
// comparisons. Other exception types pass straight through.
Raised ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RunTimeError& error) {
        return {error.Number(), error.Description()};
    }
    return {};
}

std::string Described(int number, const std::string& path, const std::string& reason) {
    // Only 53 maps to FileNotFound; every other number, such as 75, is described as a path or file
    // access error.
    const auto error = number == 53 ? ErrorNumber::FileNotFound : ErrorNumber::PathFileAccessError;
    return std::string(DescriptionOf(error)) + ": " + path + ": " + reason;
}

void ExpectRaise(const std::function<void()>& operation, int number, const std::string& path,
                 const std::string& reason) {
    const Raised raised = ErrorOf(operation);
    EXPECT_EQ(raised.number, number);
    EXPECT_EQ(raised.description, Described(number, path, reason));
}

mode_t ModeOf(const std::string& path) {
    // lstat reports a link itself rather than its target. The mask drops the file type and keeps
    // the permission, setuid, setgid and sticky bits.
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, before anything
    // reads the file.
    std::ofstream(path, std::ios::binary) << text;
}

class PosixFileSystemTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, ReplaceCreatesPrivateFoldersAndFile) {
    const std::string path = folder / "config/Vellicord/Vellicord.ini";
    files.ReplaceAtomically(path, "[Settings]\n");
    EXPECT_EQ(ReadText(path), "[Settings]\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(folder / "config"), 0700u);
    EXPECT_EQ(ModeOf(folder / "config/Vellicord"), 0700u);
    // Only the final file is present, with no temporary file left beside it.
    EXPECT_THAT(files.ListFiles(folder / "config/Vellicord"), ElementsAre("Vellicord.ini"));
}

TEST_F(PosixFileSystemTest, ReplaceSwapsInANewFileAndMakesItPrivate) {
    const std::string path = folder / "Vellicord.ini";
    WriteText(path, "old");
    ::chmod(path.c_str(), 0644);
    // The file was made 0644 just before this, to show the replacement resets the mode to 0600.
    const auto before = files.Stamp(path);

    const std::string content(200000, 'n');  // more than one write's worth
    files.ReplaceAtomically(path, content);

    EXPECT_EQ(ReadText(path), content);
    EXPECT_EQ(ModeOf(path), 0600u);
    const auto after = files.Stamp(path);
    ASSERT_TRUE(before && after);
    // A different inode shows a new file took the name, rather than the old file being rewritten
    // in place.
    EXPECT_NE(before->inode, after->inode);
    EXPECT_EQ(after->size, content.size());
    EXPECT_THAT(files.ListFiles(folder.Path()), ElementsAre("Vellicord.ini"));
}

TEST_F(PosixFileSystemTest, ReplaceKeepsASymbolicLinkAndWritesItsTarget) {
    ::mkdir((folder / "dotfiles").c_str(), 0700);
    WriteText(folder / "dotfiles/real.ini", "old");
    // Link targets are relative, so they resolve against the links' own folder. The second link
    // points at a file that does not exist yet.
    ASSERT_EQ(::symlink("dotfiles/real.ini", (folder / "linked.ini").c_str()), 0);
    ASSERT_EQ(::symlink("dotfiles/new.ini", (folder / "dangling.ini").c_str()), 0);

    files.ReplaceAtomically(folder / "linked.ini", "new");
    files.ReplaceAtomically(folder / "dangling.ini", "created");

    struct stat status {};
    ASSERT_EQ(::lstat((folder / "linked.ini").c_str(), &status), 0);
    // The link itself survives; only its target gets the new text, and the dangling link's target
    // is created.
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadText(folder / "dotfiles/real.ini"), "new");
    EXPECT_EQ(ReadText(folder / "dotfiles/new.ini"), "created");
}

TEST_F(PosixFileSystemTest, AFolderInTheFilesPlaceIsAnErrorAndStaysWhole) {
    const std::string path = folder / "Vellicord.ini";
    ::mkdir(path.c_str(), 0700);
    // A file inside the folder means a removal that deleted the folder would be noticed.
    WriteText(path + "/inside", "kept");

    ExpectRaise([&] { files.Stamp(path); }, 75, path, "Is a directory");
    ExpectRaise([&] { files.ReadAll(path); }, 75, path, "Is a directory");
    ExpectRaise([&] { files.ReplaceAtomically(path, "x"); }, 75, path, "Is a directory");
    ExpectRaise([&] { files.Append(path, "x"); }, 75, path, "Is a directory");
    ExpectRaise([&] { files.Remove(path); }, 75, path, "Is a directory");

    EXPECT_EQ(ReadText(path + "/inside"), "kept");
    // ListFiles omits folders, so an empty list also means no temporary file was left.
    EXPECT_THAT(files.ListFiles(folder.Path()), IsEmpty()) << "a temporary file was left behind";
}

TEST_F(PosixFileSystemTest, AFileInTheFoldersPlaceIsAnError) {
    WriteText(folder / "state", "not a folder");
    // The path goes through a regular file, so every operation meets a file where a folder should
    // be.
    const std::string path = folder / "state/VLK20261205.log";

    ExpectRaise([&] { files.Stamp(path); }, 75, path, "Not a directory");
    ExpectRaise([&] { files.ReadAll(path); }, 75, path, "Not a directory");
    ExpectRaise([&] { files.ReplaceAtomically(path, "x"); }, 75, path, "Not a directory");
    ExpectRaise([&] { files.Append(path, "x"); }, 75, path, "Not a directory");
    // Listing a regular file raises an error naming that file's own path.
    ExpectRaise([&] { files.ListFiles(folder / "state"); }, 75, folder / "state",
                "Not a directory");
    EXPECT_EQ(ReadText(folder / "state"), "not a folder");
}

TEST_F(PosixFileSystemTest, AMissingFileIsNotFound) {
    const std::string path = folder / "missing.ini";
    // Stamp gives nullopt for a missing file instead of raising, and ListFiles gives an empty list
    // for a missing folder.
    EXPECT_EQ(files.Stamp(path), std::nullopt);
    ExpectRaise([&] { files.ReadAll(path); }, 53, path, "No such file or directory");
    ExpectRaise([&] { files.Remove(path); }, 53, path, "No such file or directory");
    EXPECT_THAT(files.ListFiles(folder / "missing"), IsEmpty());
}

TEST_F(PosixFileSystemTest, ASpecialFileIsNeitherListedNorReadNorWaitedOn) {
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::mkdir((folder / "sub").c_str(), 0700);
    ::symlink("b.log", (folder / "link.log").c_str());
    WriteText(folder / "b.log", "b");
    WriteText(folder / "a.log", "a");

    ExpectRaise([&] { files.Stamp(fifo); }, 75, fifo, "Not a regular file");
    ExpectRaise([&] { files.ReadAll(fifo); }, 75, fifo, "Not a regular file");
    // The pipe, the subfolder and the link are left out, and names come back sorted even though
    // b.log was written first.
    EXPECT_THAT(files.ListFiles(folder.Path()), ElementsAre("a.log", "b.log"));
}

// A log line bound for a named pipe or a device is an error, whether or not
// anything reads the pipe, and never a wait for a reader.
TEST_F(PosixFileSystemTest, AppendingToAPipeOrADeviceIsAnErrorNotAWait) {
    const std::string fifo = folder / "VLK20261205.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Runs on a worker thread, so an open that blocks waiting for a reader hangs only the worker,
    // and the timeout can catch it.
    auto unread = std::async(std::launch::async,
                             [&] { return ErrorOf([&] { files.Append(fifo, "line\r\n"); }); });
    if (unread.wait_for(10s) == std::future_status::timeout) {
        // A reader lets the blocked open go on, so the test can end.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        unread.wait();
        ::close(reader);
        FAIL() << "Append waited for a reader of the pipe";
    }
    EXPECT_EQ(unread.get().description, Described(75, fifo, "Not a regular file"));

    // With a reader present an open would not block, so Append must refuse because of the kind of
    // file, not a failed open.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ExpectRaise([&] { files.Append(fifo, "line\r\n"); }, 75, fifo, "Not a regular file");
    char byte = 0;
    // read gives 0 or -1 when no byte is there; 1 would mean the line was written into the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the line went into the pipe";
    ::close(reader);

    const std::string device = folder / "VLK20261206.log";
    // The link is followed, and its target, a device, is refused like the pipe.
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    ExpectRaise([&] { files.Append(device, "line\r\n"); }, 75, device, "Not a regular file");
}

TEST_F(PosixFileSystemTest, AppendCreatesThenAddsAndStampsFollow) {
    const std::string path = folder / "state/Vellicord/VLK20261205.log";
    EXPECT_EQ(files.Stamp(path), std::nullopt);
    files.Append(path, "first\r\n");
    const auto first = files.Stamp(path);
    files.Append(path, "second\r\n");
    const auto second = files.Stamp(path);

    EXPECT_EQ(files.ReadAll(path), "first\r\nsecond\r\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(folder / "state/Vellicord"), 0700u);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);

    files.Remove(path);
    EXPECT_EQ(files.Stamp(path), std::nullopt);
}

TEST_F(PosixFileSystemTest, AFullDeviceIsAnErrorForAppend) {
    // /dev/full is refused as a non-regular file before any write is tried.
    ExpectRaise([&] { files.Append("/dev/full", "line\r\n"); }, 75, "/dev/full",
                "Not a regular file");
}

// Runs `body` in a child process with its own mount namespace, so that the
// mounts it makes vanish with it. Gives what went wrong, or "".
std::string RunWithPrivateMounts(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        // Making / recursively private keeps mounts made in the new namespace from propagating
        // back to the parent's.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            result = std::string("no private mount namespace: ") + std::strerror(errno);
        } else {
            try {
                result = body();
            } catch (const std::exception& error) {
                result = error.what();
            }
        }
        // The report goes back through the pipe. The child ends with _exit, so it runs no
        // destructors or exit handlers copied from the parent.
        [[maybe_unused]] const auto written = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // End of file comes only because the parent closed its own write end. Reading before waitpid
    // stops a long report from blocking the child on a full pipe.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal adds a note, so the test fails even if the report was empty.
    if (!WIFEXITED(status))
        result += "the child process died";
    return result;
}

TEST_F(PosixFileSystemTest, AFullOrReadOnlyFileSystemKeepsTheOldFile) {
    // A non-root run on CI is a failure, not a skip, so the test cannot pass there without ever
    // running.
    if (::geteuid() != 0) {
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "CI runs the tests as root";
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    const std::string mountPoint = folder / "small";
    ::mkdir(mountPoint.c_str(), 0700);

    const std::string failures = RunWithPrivateMounts([&] {
        std::string failures;
        const auto check = [&](bool ok, const std::string& what) {
            if (!ok)
                failures += what + "\n";
        };
        const auto checkRaise = [&](const std::function<void()>& operation, const std::string& path,
                                    const std::string& reason) {
            const Raised raised = ErrorOf(operation);
            check(raised.number == 75 && raised.description == Described(75, path, reason),
                  "expected 75 '" + reason + "', got " + std::to_string(raised.number) + " '" +
                      raised.description + "'");
        };
        // With a 64 KiB size limit, the 1 MiB writes below (1 << 20 = 1048576 bytes) are sure to
        // run out of space.
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return std::string("cannot mount: ") + std::strerror(errno);
        const std::string path = mountPoint + "/Vellicord.ini";
        files.ReplaceAtomically(path, "old");

        checkRaise([&] { files.ReplaceAtomically(path, std::string(1 << 20, 'x')); }, path,
                   "No space left on device");
        check(files.ReadAll(path) == "old", "the old file changed on a full disk");
        // The failed replacement must leave only the original name in the folder.
        check(files.ListFiles(mountPoint) == std::vector<std::string>{"Vellicord.ini"},
              "a temporary file was left on the full disk");
        const std::string log = mountPoint + "/VLK.log";
        checkRaise([&] { files.Append(log, std::string(1 << 20, 'x')); }, log,
                   "No space left on device");
        // The log that Append started is removed before the file system becomes read-only.
        files.Remove(log);

        // Remounting read-only keeps the contents, so the old file can be checked again
        // afterwards.
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return failures + "cannot remount read-only: " + std::strerror(errno);
        checkRaise([&] { files.ReplaceAtomically(path, "new"); }, path, "Read-only file system");
        checkRaise([&] { files.Append(mountPoint + "/VLK.log", "x"); }, mountPoint + "/VLK.log",
                   "Read-only file system");
        check(files.ReadAll(path) == "old", "the old file changed on a read-only disk");
        return failures;
    });
    // Each failed check added one line to the report, so an empty report means every check passed
    // in the child.
    EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace vellicord

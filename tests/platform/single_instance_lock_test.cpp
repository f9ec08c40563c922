/*
 * Tests a lock that lets only one instance run per folder. A second claimant is refused while the
 * first holds the lock. The claim ends when the holder is destroyed or its process dies. A folder
 * that cannot be made does not block start-up. The default folder follows XDG_RUNTIME_DIR. Each
 * test gets its own temporary directory, so no lock is shared between tests.
 */
#include "platform/single_instance_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

namespace vellicord {
namespace {

class SingleInstanceLockTest : public ::testing::Test {
  protected:
    // The runtime subfolder is not created here, so every claim starts from a path that does not
    // exist yet.
    std::string Folder() const { return directory.path().toStdString() + "/runtime"; }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceLockTest, ASecondInstanceIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<SingleInstanceLock>(Folder());
    EXPECT_TRUE(first->Claim());
    // A holder claiming again still succeeds; only a different object is refused.
    EXPECT_TRUE(first->Claim());
    SingleInstanceLock second(Folder());
    EXPECT_FALSE(second.Claim());
    // Destroying the holder releases the lock, and the object refused a moment ago can then claim
    // it.
    first.reset();
    EXPECT_TRUE(second.Claim());
}

TEST_F(SingleInstanceLockTest, AKilledInstanceLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    // The child claims, reports the result over the pipe, then blocks in pause() until it is
    // killed, so it never runs its destructor.
    if (child == 0) {
        SingleInstanceLock lock(Folder());
        const char claimed = lock.Claim() ? 'y' : 'n';
        [[maybe_unused]] const auto written = write(ready[1], &claimed, 1);
        pause();
        _exit(0);
    }
    char claimed = 0;
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    ASSERT_EQ(claimed, 'y');
    EXPECT_FALSE(SingleInstanceLock(Folder()).Claim());
    // SIGKILL skips every destructor, so the claim below can succeed only if the lock goes away
    // with the dead process itself.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(SingleInstanceLock(Folder()).Claim());
    close(ready[0]);
    close(ready[1]);
}

TEST_F(SingleInstanceLockTest, ALockThatCannotBeMadeDoesNotStopTheProgram) {
    // A plain file stands where a folder is needed, so file/runtime can never be created; the
    // claim must still report true so the program starts.
    std::ofstream(directory.path().toStdString() + "/file") << "x";
    EXPECT_TRUE(SingleInstanceLock(directory.path().toStdString() + "/file/runtime").Claim());
}

TEST_F(SingleInstanceLockTest, TheRuntimeFolderIsPreferredWhenItExists) {
    const std::string runtime = directory.path().toStdString();
    struct Case {
        const char* value;  // nullptr: unset
        std::string folder;
    };
    // Only an existing absolute XDG_RUNTIME_DIR is used; unset, relative or missing values all
    // fall back to the folder passed in.
    for (const Case& c : {Case{runtime.c_str(), runtime}, Case{nullptr, "/state"},
                          Case{"relative/run", "/state"}, Case{"/no/such/folder", "/state"}}) {
        if (c.value)
            setenv("XDG_RUNTIME_DIR", c.value, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(SingleInstanceLock::DefaultFolder("/state"), c.folder);
    }
}

}  // namespace
}  // namespace vellicord

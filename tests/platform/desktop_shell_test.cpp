/*
 * Tests DesktopShell against the real system, using shell scripts written into a fresh temporary
 * folder. One script stands in for the opener and appends each argument it gets as a line of the
 * file "opened", so a test can read what reached it. Lines polls a result file, so the tests do
 * not depend on when the started programs get to write. The second test drives ProgramLauncher
 * with the real shell, ThreadPause and LocalClock, and with in-memory settings and files.
 */
#include "platform/desktop_shell.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "notify/program_launcher.hpp"
#include "platform/local_clock.hpp"
#include "platform/thread_pause.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

class DesktopShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place and creates the folder, so the pattern must be a
        // writable array rather than a string literal.
        char pattern[] = "/tmp/vellicord-shell-XXXXXX";
        folder_ = mkdtemp(pattern);
        // Stands in for xdg-open: records what it was asked to open.
        opener_ = Script("opener", "printf '%s\\n' \"$1\" >> " + (folder_ / "opened").string());
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Script(const std::string& name, const std::string& body) {
        const fs::path path = folder_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // owner_all replaces every permission bit with read, write and execute for the owner,
        // which lets the "#!" script run.
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    // Lines of `file` once it has `count` of them, or what it has after 5 s.
    std::vector<std::string> Lines(const std::string& file, std::size_t count) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        do {
            // Each pass rereads the file from the start, so lines from an earlier partial read are
            // never counted twice.
            lines.clear();
            std::ifstream in(folder_ / file);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            // Returns as soon as `count` lines are there; at the deadline it returns whatever it
            // has, and the caller's assertions then show those lines.
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return lines;
    }

    int argc_ = 1;
    char name_[16] = "desktop_shell";
    char* argv_[1] = {name_};
    // QCoreApplication keeps a reference to argc, so argc_, name_ and argv_ are declared before it
    // and are initialized first.
    QCoreApplication application_{argc_, argv_};
    fs::path folder_;
    std::string opener_;
};

// Only a script with a "#!" line or an ELF binary runs; a document that
// merely has the executable bit, as every file on a vfat or NTFS mount does,
// goes to the opener like any other.
TEST_F(DesktopShellTest, ExecutablesRunAndEverythingElseGoesToTheOpener) {
    const std::string program = Script("program", "echo ran >> " + (folder_ / "ran").string());
    const fs::path document = folder_ / "notes.txt";
    std::ofstream(document) << "not a program\n";
    std::vector<std::string> executableDocuments;
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"report.doc", "echo ran >> " + (folder_ / "ran").string() + "\n"},
             {"empty.txt", ""},
             {"photo.jpg", "\xff\xd8\xff\xe0"}}) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        fs::permissions(path, fs::perms::owner_all);
        executableDocuments.push_back(path.string());
    }
    // mktemp, run without arguments, leaves a file in TMPDIR.
    const fs::path temporary = folder_ / "tmp";
    fs::create_directory(temporary);
    // TMPDIR points into the test folder, so the file mktemp leaves is proof that the ELF program
    // ran.
    setenv("TMPDIR", temporary.c_str(), 1);
    DesktopShell shell(QString::fromStdString(opener_));

    shell.Open(program);
    shell.Open("/usr/bin/mktemp");
    shell.Open(document.string());
    for (const auto& path : executableDocuments)
        shell.Open(path);
    // The space stays inside one argument: the opener's quoted "$1" records the whole URL as a
    // single line.
    shell.Open("https://example.org/a b");
    // The empty string is not among the expected lines, so the five lines awaited below are the
    // three documents with the executable bit, notes.txt and the URL.
    shell.Open("");

    // Only `program` writes "ran"; exactly one line shows that report.doc was not run.
    EXPECT_THAT(Lines("ran", 1), ElementsAre("ran"));
    const auto opened = Lines("opened", 5);
    std::set<std::string> expected(executableDocuments.begin(), executableDocuments.end());
    expected.insert({document.string(), "https://example.org/a b"});
    // Compared as sets, so the order in which the opener runs finished is not checked.
    EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()), expected);
    EXPECT_FALSE(fs::is_empty(temporary)) << "the ELF program did not run";
    unsetenv("TMPDIR");
}

// The launcher over the real shell and pause: three programs, in list order,
// each started a second after the one before.
TEST_F(DesktopShellTest, LauncherStartsThreeProgramsInOrderASecondApart) {
    const std::string starts = (folder_ / "starts").string();
    std::string applist;
    for (const char* name : {"first", "second", "third"}) {
        const std::string script =
            Script(name, "echo \"" + std::string(name) + " $(date +%s%N)\" >> " + starts);
        // Applist is separated by semicolons: "a;b;c", with no separator before the first entry.
        applist += (applist.empty() ? "" : ";") + script;
    }
    fakes::MemorySettings settings;
    settings.Set("Applist", applist);
    settings.Set("LogToDisk", "0");
    fakes::MemoryFileSystem files;
    LocalClock clock;
    EventLog log{settings, files, clock, "/logs"};
    DesktopShell shell(QString::fromStdString(opener_));
    ThreadPause pause;
    MonitorState state;
    ProgramLauncher launcher{settings, log, shell, files, pause, state};

    const auto begin = std::chrono::steady_clock::now();
    launcher.LaunchPrograms();
    const auto elapsed = std::chrono::steady_clock::now() - begin;

    // Three items, each followed by a one-second pause, take at least 3 s.
    EXPECT_GE(elapsed, 3s) << "the pause follows every item, the last one too";
    const auto lines = Lines("starts", 3);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    std::vector<long long> nanoseconds;
    for (const auto& line : lines) {
        std::istringstream fields(line);
        std::string name;
        long long at = 0;
        fields >> name >> at;
        names.push_back(name);
        nanoseconds.push_back(at);
    }
    EXPECT_THAT(names, ElementsAre("first", "second", "third"));
    // 900'000'000 ns is 0.9 s, which allows a tenth of a second of slack between one start and the
    // next.
    EXPECT_GE(nanoseconds[1] - nanoseconds[0], 900'000'000);
    EXPECT_GE(nanoseconds[2] - nanoseconds[1], 900'000'000);
    EXPECT_TRUE(state.AppsLaunched);
}

}  // namespace
}  // namespace vellicord

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <thread>

#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"
#include "settings/ini_document.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

constexpr int kKeys = 8;
constexpr int kKills = 210;

std::string KeyName(int key) {
    return "Key" + std::to_string(key);
}

// The value a writer gives `key` in `generation`: its own numbers, then bytes
// of every kind, of a length that changes with the generation.
std::string ValueOf(long generation, int key) {
    std::string value = std::to_string(generation) + ":" + std::to_string(key) + ":";
    const int length = 100 + static_cast<int>((generation * 37 + key * 11) % 300);
    for (int i = 0; i < length; ++i)
        value += static_cast<char>((generation + key + i) & 0xFF);
    return value;
}

// The generation of a whole value of `key`, or -1 for anything else.
long GenerationOf(const std::string& value, int key) {
    long generation = -1;
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), generation);
    if (error != std::errc() || generation < 0 || value != ValueOf(generation, key))
        return -1;
    return generation;
}

// Saves generation after generation of every key until it is killed.
[[noreturn]] void Writer(const std::string& path) {
    PosixFileSystem files;
    SettingsStore store(files, path);
    long generation = 0;
    for (int key = 0; key < kKeys; ++key) {
        generation = std::max(generation,
                              GenerationOf(store.GetSetting(section::Settings, KeyName(key)), key));
    }
    for (;;) {
        ++generation;
        for (int key = 0; key < kKeys; ++key)
            store.SaveSetting(section::Settings, KeyName(key), ValueOf(generation, key));
    }
}

TEST(SettingsCrash, AKilledWriterLeavesEveryKeyWholeOldOrNew) {
    testing::TempFolder folder;
    const std::string path = folder / "Vellicord/Vellicord.ini";
    PosixFileSystem files;

    // One save's time sets the range of the kill moments, so that most kills
    // land inside a save, whatever the disk.
    const auto started = std::chrono::steady_clock::now();
    {
        SettingsStore store(files, path);
        for (int key = 0; key < kKeys; ++key)
            store.SaveSetting(section::Settings, KeyName(key), ValueOf(0, key));
    }
    const auto perSave = (std::chrono::steady_clock::now() - started) / kKeys;
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(perSave * 5 / 2) +
                         std::chrono::microseconds(500);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> moment(0, longest.count());
    std::vector<long> seen(kKeys, 0);
    int roundsWithProgress = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            Writer(path);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const std::string text = files.ReadAll(path);
        const IniDocument document = IniDocument::Parse(text);
        IniDocument rewritten;
        bool progress = false;
        for (int key = 0; key < kKeys; ++key) {
            const auto value = document.Find(section::Settings, KeyName(key));
            ASSERT_TRUE(value) << KeyName(key) << " vanished in round " << round;
            const long generation = GenerationOf(*value, key);
            ASSERT_GE(generation, seen[key])
                << KeyName(key) << " is broken or went back in round " << round;
            progress = progress || generation > seen[key];
            seen[key] = generation;
            rewritten.Set(section::Settings, KeyName(key), *value);
        }
        ASSERT_EQ(text, rewritten.Serialize()) << "stray text in the file in round " << round;
        roundsWithProgress += progress;
    }
    // A kill before the first save proves nothing; most rounds must have saved.
    EXPECT_GT(roundsWithProgress, kKills / 4);
    std::printf("%d of %d kills came after a save; one save took %lld us\n", roundsWithProgress,
                kKills,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(perSave).count()));
}

}  // namespace
}  // namespace vellicord

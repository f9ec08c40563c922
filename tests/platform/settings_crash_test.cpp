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

// Saves generation after generation of every key until it is killed, and
// tells `progress` of each generation it completed.
[[noreturn]] void Writer(const std::string& path, int progress) {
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
        const char done = 1;
        [[maybe_unused]] const auto written = ::write(progress, &done, 1);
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
    for (int round = 0; round < kKills; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            Writer(path, progress[1]);
        ::close(progress[1]);
        // A kill before the first whole generation would prove nothing, however
        // slowly a loaded machine lets the writer start; the kill then lands at
        // a random moment of the saves that follow.
        char done = 0;
        ASSERT_EQ(::read(progress[0], &done, 1), 1)
            << "the writer saved nothing in round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(writer, SIGKILL);
        ::close(progress[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const std::string text = files.ReadAll(path);
        const IniDocument document = IniDocument::Parse(text);
        IniDocument rewritten;
        bool advanced = false;
        for (int key = 0; key < kKeys; ++key) {
            const auto value = document.Find(section::Settings, KeyName(key));
            ASSERT_TRUE(value) << KeyName(key) << " vanished in round " << round;
            const long generation = GenerationOf(*value, key);
            ASSERT_GE(generation, seen[key])
                << KeyName(key) << " is broken or went back in round " << round;
            advanced = advanced || generation > seen[key];
            seen[key] = generation;
            rewritten.Set(section::Settings, KeyName(key), *value);
        }
        ASSERT_EQ(text, rewritten.Serialize()) << "stray text in the file in round " << round;
        ASSERT_TRUE(advanced) << "no key moved on in round " << round;
    }
    std::printf("%d kills; one save took %lld us\n", kKills,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(perSave).count()));
}

}  // namespace
}  // namespace vellicord

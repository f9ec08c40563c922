#include <benchmark/benchmark.h>

#include "fakes/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"
#include "settings/ini_document.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

// A settings file of 200 keys spread over the four sections.
std::string TwoHundredKeys() {
    IniDocument document;
    const std::string_view sections[] = {section::Settings, section::DynamicDNS, section::SMTP,
                                         section::TimeExclusion};
    for (int key = 0; key < 200; ++key) {
        document.Set(sections[key % 4], "Key" + std::to_string(key),
                     "value of key " + std::to_string(key));
    }
    return document.Serialize();
}

void ReadOneKey(benchmark::State& state, FileSystem& files, const std::string& path) {
    files.ReplaceAtomically(path, TwoHundredKeys());
    SettingsStore store(files, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetSetting(section::Settings, "key128", "0"));
}

// GetSetting on a file that nobody changes: one stat() of the file and a
// lookup, no parsing.
void GetSettingOnAnUnchangedFile(benchmark::State& state) {
    const testing::TempFolder folder;
    PosixFileSystem files;
    ReadOneKey(state, files, folder / "Vellicord/Vellicord.ini");
}
BENCHMARK(GetSettingOnAnUnchangedFile);

// The same over files in memory: the store's own share, without the system call.
void GetSettingWithoutTheSystemCall(benchmark::State& state) {
    fakes::MemoryFileSystem files;
    ReadOneKey(state, files, "/config/Vellicord/Vellicord.ini");
}
BENCHMARK(GetSettingWithoutTheSystemCall);

}  // namespace
}  // namespace vellicord

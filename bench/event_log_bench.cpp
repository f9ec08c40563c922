#include <benchmark/benchmark.h>

#include "eventlog/event_log.hpp"
#include "platform/local_clock.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/temp_folder.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

// One Log line with LogToDisk on: the setting read from the settings file,
// the line appended to the day's file (open, write, close) and the window.
void LogOneLineToDisk(benchmark::State& state) {
    const testing::TempFolder folder;
    PosixFileSystem files;
    SettingsStore settings(files, folder / "config/Vellicord/Vellicord.ini");
    settings.SaveSetting(section::Settings, "LogToDisk", "1");
    const LocalClock clock;
    EventLog log(settings, files, clock, folder / "state/Vellicord");

    for (auto _ : state)
        log.Log("ADSL connection connected 192.0.2.10");
}
BENCHMARK(LogOneLineToDisk);

}  // namespace
}  // namespace vellicord

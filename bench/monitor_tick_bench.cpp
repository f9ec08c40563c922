// One monitor tick on a live line with nothing due: the cost the program
// pays every ten seconds for as long as it runs.
#include <benchmark/benchmark.h>

#include "eventlog/date_time.hpp"
#include "eventlog/event_log.hpp"
#include "fakes/fake_application.hpp"
#include "fakes/fake_autostart.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_main_window_view.hpp"
#include "fakes/fake_message_box.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/fake_single_instance.hpp"
#include "fakes/fake_speaker.hpp"
#include "fakes/fake_system_restart.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "monitor/vellicord.hpp"

namespace vellicord {
namespace {

// Times Timer_Timer alone on a core built from fakes, with host checks and dynamic-DNS updates
// switched on but not yet due.
void BM_TimerTickLiveLineNothingDue(benchmark::State& run) {
    fakes::MemorySettings settings;
    settings.Set("FirstRun", "0");
    settings.Set("LogToDisk", "0");
    settings.Set("CheckHost", "1");
    settings.Set("UpdateDtDNS", "1");
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    // The fake dialer reports Connected, so each tick finds a live line and has nothing to dial.
    dialer.state = connection_state::Connected;
    fakes::FakeMonitorTimer timer;
    fakes::FakeMainWindowView view;
    fakes::FakeApplication application;
    fakes::FakeAutostart autostart;
    fakes::FakeSingleInstance singleInstance;
    fakes::FakeSystemRestart systemRestart;
    fakes::FakeSpeaker speaker;
    fakes::FakeMessageBox messageBox;
    Vellicord vellicord{MonitorPorts{settings, log, clock, dialer, timer, view, application,
                                     autostart, singleInstance, systemRestart, speaker,
                                     messageBox}};
    vellicord.Form_Load();
    MonitorState& state = vellicord.State();
    // Set after Form_Load, so these values replace whatever loading chose; five minutes past the
    // fake clock's now keeps both jobs out of the timed ticks.
    state.HostCheckDue = state.DnsUpdateDue = AddMinutes(clock.Now(), 5);
    // The window's lines before timing, compared after the loop to show that the ticks logged
    // nothing.
    const auto linesBefore = log.Window().Lines();

    for (auto _ : run)
        vellicord.Timer_Timer();

    // A moved due time or a changed window means some tick did real work, so the run is flagged
    // rather than its time reported.
    if (state.HostCheckDue != AddMinutes(clock.Now(), 5) || log.Window().Lines() != linesBefore)
        run.SkipWithError("the tick did more than watch a live line");
}
BENCHMARK(BM_TimerTickLiveLineNothingDue);

}  // namespace
}  // namespace vellicord

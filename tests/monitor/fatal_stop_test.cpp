/*
 * Runs ten ways the monitor can end through one parameterized test. After each, it checks that the
 * form is unloaded, that the application quit exactly once, and that the two flags for a
 * fatal-error unload and a refused-restart unload match the case. Each EndCase holds a lambda that
 * drives the fixture from start-up to its end, so a scenario's setup and its ending sit together
 * in one table row. Only the three rows that end through a fatal error expect the fatal flag, and
 * only the refused restart expects the other flag.
 */
#include <gmock/gmock.h>

#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

// One table row: a test name, the steps that end the program, and the two flags the form must
// report afterwards.
struct EndCase {
    const char* name;
    std::function<void(MonitorFixture&)> end;
    bool fatal;
    // Defaults to false, so only the refused-restart row has to spell it out.
    bool refusedRestart = false;
};

class FatalStopTest : public MonitorFixture, public ::testing::WithParamInterface<EndCase> {};

// The form remembers whether FatalError is what unloaded it, so the program
// can end as a failure then and only then. An error while it already stops
// as asked does not make that stop a failure. Nor does a restart of the
// computer, unless the system refused it: then nothing brings the program
// back but its service manager.
TEST_P(FatalStopTest, TheFormKnowsWhetherAFatalErrorEndedTheProgram) {
    const EndCase& c = GetParam();
    // The lambda runs the whole scenario, start-up included, against this fixture.
    c.end(*this);
    EXPECT_TRUE(vellicord.Unloaded());
    // Exactly one quit, so an error raised during or after a stop must not quit a second time.
    EXPECT_EQ(application.quits, 1);
    EXPECT_EQ(vellicord.UnloadedOnFatalError(), c.fatal);
    EXPECT_EQ(vellicord.UnloadedOnRefusedRestart(), c.refusedRestart);
}

// Sets the message box's answer to Yes before the click, so the shutdown goes ahead and the form
// unloads.
void ShutDown(MonitorFixture& f) {
    f.messageBox.answer = MessageBoxAnswer::Yes;
    f.vellicord.Shutdown_Click();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FatalStopTest,
    ::testing::Values(EndCase{"FatalErrorAtStart",
                              [](auto& f) {
                                  // This unparsable value is the only change from the fixture's
                                  // defaults, and it is enough to make Form_Load end in a fatal
                                  // error.
                                  f.settings.Set("DisconnectOnClose", "abc");
                                  f.vellicord.Form_Load();
                              },
                              true},
                      EndCase{"FatalErrorOnATick",
                              [](auto& f) {
                                  f.StartLost();
                                  // The line is already lost, and on this tick the alert setting
                                  // is read with a non-numeric value; the case expects that to end
                                  // in a fatal error.
                                  f.settings.Set("SoundAlert", "on");
                                  f.Tick();
                              },
                              true},
                      EndCase{"FatalErrorOfAService",
                              [](auto& f) {
                                  f.StartConnected();
                                  // A fatal error raised directly through the log, outside any
                                  // form handler, still marks the unload as fatal.
                                  f.log.FatalError("Host Check:13 Type mismatch");
                              },
                              true},
                      EndCase{"Shutdown",
                              [](auto& f) {
                                  f.StartConnected();
                                  ShutDown(f);
                              },
                              false},
                      EndCase{"ErrorWhileShuttingDown",
                              [](auto& f) {
                                  f.StartConnected();
                                  // A broken view makes the shutdown itself hit an error, which
                                  // the check below finds logged. The later fatal error must still
                                  // leave this stop non-fatal.
                                  f.view.broken = true;
                                  ShutDown(f);
                                  EXPECT_THAT(f.Lines(),
                                              ::testing::Contains("Unload:51 Internal error"));
                                  f.log.FatalError("late");
                              },
                              false},
                      EndCase{"TerminationSignal",
                              [](auto& f) {
                                  f.StartConnected();
                                  f.vellicord.Unload(UnloadMode::AppTaskManager);
                              },
                              false},
                      EndCase{"SessionEnd",
                              [](auto& f) {
                                  f.StartConnected();
                                  f.vellicord.Unload(UnloadMode::AppWindows);
                              },
                              false},
                      EndCase{"SecondInstance",
                              [](auto& f) {
                                  // With another instance found, Form_Load ends the program at
                                  // once, and that end is not a failure.
                                  f.singleInstance.anotherRunning = true;
                                  f.vellicord.Form_Load();
                              },
                              false},
                      EndCase{"RestartOfTheComputer",
                              [](auto& f) {
                                  f.StartConnected();
                                  f.vellicord.Reboot();
                              },
                              false},
                      EndCase{"RefusedRestartOfTheComputer",
                              [](auto& f) {
                                  f.StartConnected();
                                  // The system refuses the restart, so the program ends with the
                                  // refused-restart flag set, though still not as fatal.
                                  f.systemRestart.accept = false;
                                  f.vellicord.Reboot();
                              },
                              false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord::testing

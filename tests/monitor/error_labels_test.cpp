/*
 * Forces an error inside each trapped procedure of Vellicord and checks that it ends the program.
 * The arrange step puts in a non-numeric or out-of-range setting or breaks a fake, and the act
 * step calls the procedure. The day's log must then hold "label:number description", with the form
 * unloaded and the application quit once. The labels show each error reported under the procedure
 * it arose in, even when another procedure called it.
 */
#include <gmock/gmock.h>

#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

struct ErrorCase {
    // Becomes the test name suffix through the generator below, so each name must be unique and a
    // valid identifier.
    const char* name;
    std::function<void(MonitorFixture&)> arrange;
    std::function<void(MonitorFixture&)> act;
    std::string line;
};

class ErrorLabelTest : public MonitorFixture, public ::testing::WithParamInterface<ErrorCase> {};

// A forced error in each trapped procedure ends the program through
// FatalError, with the procedure's label in the day's log.
TEST_P(ErrorLabelTest, EndsTheProgramWithTheLabelNumberAndDescription) {
    const ErrorCase& c = GetParam();
    c.arrange(*this);
    Forget();
    c.act(*this);
    EXPECT_THAT(Lines(), ::testing::Contains(c.line));
    EXPECT_TRUE(vellicord.Unloaded());
    EXPECT_EQ(application.quits, 1);
}

void Lost(MonitorFixture& f) {
    f.StartLost();
}
void Live(MonitorFixture& f) {
    f.StartConnected();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLabelTest,
    ::testing::Values(
        ErrorCase{"Load", [](auto& f) { f.settings.Set("DisconnectOnClose", "abc"); },
                  [](auto& f) { f.vellicord.Form_Load(); }, "Load:13 Type mismatch"},
        ErrorCase{"Initialize", [](auto& f) { f.settings.Set("StartWithWindows", "yes"); },
                  [](auto& f) { f.vellicord.Form_Load(); }, "Initialize:13 Type mismatch"},
        ErrorCase{"Timer",
                  [](auto& f) {
                      Lost(f);
                      f.settings.Set("SoundAlert", "on");
                  },
                  [](auto& f) { f.Tick(); }, "Timer:13 Type mismatch"},
        ErrorCase{"TimerOverflow",
                  [](auto& f) {
                      Live(f);
                      // Larger than a 32-bit int holds (2147483647), which this case expects as an
                      // overflow inside Timer.
                      f.settings.Set("HostCheckTime", "99999999999");
                  },
                  [](auto& f) { f.Tick(); }, "Timer:6 Overflow"},
        ErrorCase{"ConnectRasEntry", [](auto& f) { f.settings.Set("RasRebootOn", "three"); },
                  [](auto& f) { f.vellicord.ConnectRasEntry(); },
                  "Connect Ras Entry:13 Type mismatch"},
        ErrorCase{"AttemptCounterOverflow",
                  [](auto& f) {
                      f.settings.Set("RebootOn", "0");
                      // The largest std::int16_t, so the attempt this call counts overflows;
                      // RebootOn 0 keeps the restart branch from coming first.
                      f.vellicord.State().ConnectAttempts = 32767;
                  },
                  [](auto& f) { f.vellicord.ConnectRasEntry(); }, "Connect Ras Entry:6 Overflow"},
        ErrorCase{"ReDialFromTheCycle",
                  [](auto& f) {
                      Lost(f);
                      f.settings.Set("KeepConnected", "1");
                      // Reached from a tick, yet the expected label is Connect Ras Entry, not
                      // Timer.
                      f.settings.Set("RebootOn", "x");
                  },
                  [](auto& f) { f.Tick(); }, "Connect Ras Entry:13 Type mismatch"},
        ErrorCase{"RasConnect", [](auto& f) { f.settings.Set("LaunchApps", "on"); },
                  [](auto& f) { f.dialer.RaiseConnect(); }, "Ras Connect:13 Type mismatch"},
        ErrorCase{"RasError", [](auto& f) { f.settings.Set("CurrentRebootCount", "x"); },
                  [](auto& f) { f.dialer.RaiseError(3, "busy"); }, "Ras Error:13 Type mismatch"},
        ErrorCase{"Reboot", [](auto& f) { f.settings.Set("RebootCount", "x"); },
                  [](auto& f) { f.vellicord.Reboot(); }, "Reboot:13 Type mismatch"},
        ErrorCase{"SoundAlert",
                  [](auto& f) {
                      Lost(f);
                      f.settings.Set("SoundAlert", "1");
                      // The broken speaker fails with 51, which this case expects under the
                      // SoundAlert label, not Timer.
                      f.speaker.broken = true;
                  },
                  [](auto& f) { f.Tick(); }, "SoundAlert:51 Internal error"},
        ErrorCase{"Resize", [](auto& f) { f.view.broken = true; },
                  [](auto& f) { f.vellicord.Form_Resize(); }, "Resize:51 Internal error"},
        ErrorCase{"TrayArea", [](auto& f) { f.view.broken = true; },
                  [](auto& f) { f.vellicord.TrayArea1_DblClick(); }, "Tray Area:51 Internal error"},
        ErrorCase{"Unload",
                  [](auto& f) {
                      f.view.broken = true;
                      // The Yes answer lets Shutdown_Click go on into Unload, where the broken
                      // view fails.
                      f.messageBox.answer = MessageBoxAnswer::Yes;
                  },
                  [](auto& f) { f.vellicord.Shutdown_Click(); }, "Unload:51 Internal error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord::testing

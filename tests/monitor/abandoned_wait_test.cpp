#include <gmock/gmock.h>

#include "monitor_fixture.hpp"
#include "platform/ports/wait_abandoned.hpp"

namespace vellicord::testing {
namespace {

using ::testing::ElementsAre;

class AbandonedWaitTest : public MonitorFixture {
  public:
    // A seam whose wait the stop cuts short.
    std::function<void()> Abandon() {
        return [this] {
            calls.push_back("abandoned");
            throw WaitAbandoned{};
        };
    }
};

struct AbandonCase {
    const char* name;
    std::function<void(AbandonedWaitTest&)> run;
};

class AbandonedWaitCaseTest : public AbandonedWaitTest,
                              public ::testing::WithParamInterface<AbandonCase> {};

// A wait that the program's stop cut short ends the tick, dialer event or
// command it came from right there: the error traps let it through, nothing
// escapes to the event loop, nothing is logged for it, and the window is
// left for the stop itself to unload.
TEST_P(AbandonedWaitCaseTest, EndsTheWorkThatWaitedWithoutATraceOrAnError) {
    StartConnected();
    EXPECT_NO_THROW(GetParam().run(*this));
    EXPECT_EQ(CountCalls("abandoned"), 1);
    EXPECT_THAT(Lines(), ::testing::Each(::testing::Not(::testing::ContainsRegex(":[0-9]+ "))))
        << "no trapped error";
    EXPECT_FALSE(vellicord.Unloaded());
    EXPECT_EQ(application.quits, 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, AbandonedWaitCaseTest,
                         ::testing::Values(AbandonCase{"MailOfAConnect",
                                                       [](auto& f) {
                                                           f.settings.Set("SendEmail", "1");
                                                           f.vellicord.Seams().sendemail =
                                                               f.Abandon();
                                                           f.dialer.RaiseConnect();
                                                       }},
                                           AbandonCase{"DynamicDnsUpdateOfATick",
                                                       [](auto& f) {
                                                           f.settings.Set("UpdateDtDNS", "1");
                                                           f.vellicord.Seams().UpdateDynamicDNS =
                                                               f.Abandon();
                                                           f.Tick();
                                                       }},
                                           AbandonCase{"HostCheckOfATick",
                                                       [](auto& f) {
                                                           f.settings.Set("CheckHost", "1");
                                                           f.settings.Set("HostCheckTime", "0");
                                                           f.vellicord.Seams().ResolveHost =
                                                               f.Abandon();
                                                           f.Tick();
                                                       }},
                                           AbandonCase{"VersionCheckWhenTheDialogCloses",
                                                       [](auto& f) {
                                                           f.vellicord.Seams().VersionCheck =
                                                               f.Abandon();
                                                           f.vellicord.Initialize(false);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The connect handler stops at the mail: the restart counter is not cleared
// and the monitor not switched on again, as the steps after the mail would.
TEST_F(AbandonedWaitTest, TheConnectHandlerGoesNoFurtherThanTheWait) {
    settings.Set("SendEmail", "1");
    settings.Set("CurrentRebootCount", "2");
    vellicord.Seams().sendemail = Abandon();
    dialer.state = connection_state::Connected;
    dialer.ipAddress = "10.0.0.2";
    timer.SetEnabled(false);

    dialer.RaiseConnect();

    EXPECT_THAT(Lines(), ElementsAre("ADSL connection connected 10.0.0.2"));
    EXPECT_EQ(settings.GetSetting(section::Settings, "CurrentRebootCount", ""), "2");
    EXPECT_FALSE(timer.Enabled());
}

}  // namespace
}  // namespace vellicord::testing

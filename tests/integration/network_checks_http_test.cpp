#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include "eventlog/event_log.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_resolver.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "integration/http_test_server.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "services/dynamic_dns_updater.hpp"
#include "services/version_checker.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The updater and the version check against the loopback server, through
// the real page fetcher; only the name lookup and the line are fakes.
class NetworkChecksHttpTest : public testing::HttpServerTest {
  protected:
    NetworkChecksHttpTest() {
        settings.Set("LogToDisk", "0");
        dialer.state = connection_state::Connected;
        dialer.ipAddress = "10.0.0.2";
        resolver.addresses = {{"home.example.net", "10.0.0.1"}};
    }

    void SetUp() override {
        HttpServerTest::SetUp();
        settings.Set("DtDNSUpdateURL", Base());
        settings.Set("DynDNSUpdateURL", Base());
        settings.Set("VersionPageURL", Base());
    }

    void AddEntry(int n, const std::string& service, const std::string& user,
                  const std::string& password) {
        const std::string number = std::to_string(n);
        settings.SaveSetting(section::DynamicDNS, "Service" + number, service);
        settings.SaveSetting(section::DynamicDNS, "Host" + number, "home.example.net");
        settings.SaveSetting(section::DynamicDNS, "User" + number, user);
        settings.SaveSetting(section::DynamicDNS, "Password" + number, Scramble(password));
    }

    std::vector<std::string> Logged() {
        std::vector<std::string> messages;
        for (const auto& line : log.Window().Lines())
            messages.push_back(line.substr(20));  // past the time stamp
        return messages;
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeResolver resolver;
    NetHelperPageFetcher fetcher{VELLICORD_NET_PROGRAM, stop, std::chrono::seconds(2)};
    DynamicDnsUpdater updater{settings, log, dialer, resolver, fetcher, clock};
    VersionChecker checker{settings, log, fetcher};
};

TEST_F(NetworkChecksHttpTest, DtDnsGetsThePasswordIntactInsideTheQuery) {
    AddEntry(1, "DtDNS", "n/a", kPassword);
    updater.UpdateDynamicDNS();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine,
              "GET /api/autodns.cfm?id=home.example.net&pw=p%26ss%23w%3Ard&ip=10.0.0.2"
              "&client=Vellicord_v1.0 HTTP/1.1");
    EXPECT_EQ(requests[0].userAgent, "Vellicord - Vellicord - 1.0");
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            "Dynamic DNS:Host home.example.net now points to 10.0.0.2.",
                            "Dynamic DNS update success!"));
}

TEST_F(NetworkChecksHttpTest, DynDnsGetsTheAccountAsBasicAuthentication) {
    AddEntry(1, "DynDNS", kUser, kPassword);
    AddEntry(2, "DynDNS", kUser, "wrong");
    updater.UpdateDynamicDNS();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine,
              "GET /nic/update?hostname=home.example.net&myip=10.0.0.2 "
              "HTTP/1.1");
    EXPECT_EQ(requests[0].credentials, "alice:p&ss#w:rd");
    EXPECT_EQ(requests[0].userAgent, "Vellicord - Vellicord - 1.0");
    EXPECT_EQ(requests[1].credentials, "alice:wrong");
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 9u);
    EXPECT_EQ(logged[2], "Dynamic DNS:good 10.0.0.2");
    EXPECT_EQ(logged[3], "Dynamic DNS update success!");
    EXPECT_EQ(logged[6], "Dynamic DNS: badauth");
    EXPECT_EQ(logged[7], "Dynamic DNS update failed!");
    EXPECT_EQ(logged[8],
              "Dynamic DNS update for home.example.net stopped until its settings "
              "change or the program restarts");
}

TEST_F(NetworkChecksHttpTest, AServerThatNeverAnswersEndsInALoggedFailure) {
    settings.Set("DynDNSUpdateURL", Base("/silent"));
    AddEntry(1, "DynDNS", kUser, kPassword);
    updater.UpdateDynamicDNS();
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            MatchesRegex("Dynamic DNS: Cannot load the page from 127\\.0\\.0\\.1: "
                                         ".*timed out.*"),
                            "Dynamic DNS update failed!"));
}

TEST_F(NetworkChecksHttpTest, TicksDuringASlowReplyFindTheUpdaterBusy) {
    settings.Set("DtDNSUpdateURL", Base("/slow/1000"));
    AddEntry(1, "DtDNS", "n/a", kPassword);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        updater.UpdateDynamicDNS();
    });
    timer.start(50);
    updater.UpdateDynamicDNS();
    timer.stop();
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(resolver.lookups.size(), 1u);
    EXPECT_EQ(Logged().back(), "Dynamic DNS update success!");
}

TEST_F(NetworkChecksHttpTest, AVersionCheckDuringAnUpdatesWaitLeavesTheUpdatesReplyAlone) {
    settings.Set("DtDNSUpdateURL", Base("/slow/1000"));
    AddEntry(1, "DtDNS", "n/a", kPassword);
    QTimer::singleShot(100, [&] { checker.VersionCheck(); });
    updater.UpdateDynamicDNS();
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            "Version 1.5 of Vellicord available.",
                            "Dynamic DNS:Host home.example.net now points to 10.0.0.2.",
                            "Dynamic DNS update success!"));
}

TEST_F(NetworkChecksHttpTest, TheVersionPageIsReadFromItsHtml) {
    checker.VersionCheck();
    settings.Set("VersionPageURL", Base("/version/1.0"));
    checker.VersionCheck();
    settings.Set("VersionPageURL", Base("/version/1.125"));
    checker.VersionCheck();
    EXPECT_THAT(Logged(), ElementsAre("Version 1.5 of Vellicord available."));
    ASSERT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Requests()[0].requestLine, "GET /vellicord/version.htm HTTP/1.1");
    EXPECT_EQ(Requests()[0].userAgent, "Vellicord - Vellicord - 1.0");
}

TEST_F(NetworkChecksHttpTest, AnUnreachableVersionServerLogsNothing) {
    settings.Set("VersionPageURL", Base("/silent"));
    checker.VersionCheck();
    settings.Set("VersionPageURL",
                 "http://127.0.0.1:" + std::to_string(testing::ServerProcess::FreePort()));
    checker.VersionCheck();
    settings.Set("VersionPageURL", Base("/missing"));  // the server's 404 page
    checker.VersionCheck();
    EXPECT_THAT(Logged(), IsEmpty());
}

// A short error page reads like a version number; only a successful reply
// carries one.
TEST_F(NetworkChecksHttpTest, AnErrorReplyIsNoVersionHoweverShortItsPage) {
    for (const char* answer :
         {"/answer/404/404", "/answer/500/503", "/answer/503/2.0", "/answer/301/9"}) {
        settings.Set("VersionPageURL", Base(answer));
        checker.VersionCheck();
    }
    EXPECT_EQ(Requests().size(), 4u);
    settings.Set("VersionPageURL", Base("/answer/203/2.0"));
    checker.VersionCheck();
    EXPECT_THAT(Logged(), ElementsAre("Version 2.0 of Vellicord available."));
}

}  // namespace
}  // namespace vellicord

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "eventlog/event_log.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_resolver.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "integration/http_test_server.hpp"
#include "integration/test_authority.hpp"
#include "platform/needed_tool.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "services/dynamic_dns_updater.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The updater against a loopback HTTPS server whose certificate a test
// authority signed, through the real page fetcher, which trusts that
// authority as the program does: through the TrustedCAFile setting.
class DynamicDnsTlsTest : public testing::HttpServerTest {
  protected:
    DynamicDnsTlsTest() {
        settings.Set("LogToDisk", "0");
        // The service's own server must never be asked.
        settings.Set("DynDNSUpdateURL", "http://127.0.0.1:9");
        dialer.state = connection_state::Connected;
        dialer.ipAddress = "10.0.0.2";
        resolver.addresses = {{"home.example.net", "10.0.0.1"}};
    }

    void SetUp() override {
        // The authority must exist before the base SetUp starts the server, because ServerOptions
        // passes the authority's certificate and key paths to it.
        VELLICORD_NEED_TOOL(authority.Make(Folder(), {"127.0.0.1"}),
                            "openssl is not installed (scripts/install-deps.sh --test)");
        // The fetcher's lambda reads this setting on each fetch. A test that deletes the setting
        // therefore leaves the server's certificate untrusted.
        settings.Set("TrustedCAFile", authority.caFile.string());
        HttpServerTest::SetUp();
    }

    std::vector<std::string> ServerOptions() const override {
        return {"--tls", authority.certificate.string(), authority.key.string()};
    }

    // Entry 1 of the list, updated at this test's server; `base` follows
    // host:port, as a provider's own path would.
    void SetEntry(const std::string& password, const std::string& base = "") {
        settings.SaveSetting(section::DynamicDNS, "Service1", "DynDNS");
        settings.SaveSetting(section::DynamicDNS, "Host1", "home.example.net");
        settings.SaveSetting(section::DynamicDNS, "User1", kUser);
        // The setting holds the scrambled form, while the server's recorded credentials show the
        // clear text. That is why the tests compare against kUser:kPassword.
        settings.SaveSetting(section::DynamicDNS, "Password1", Scramble(password));
        settings.SaveSetting(section::DynamicDNS, "Server1",
                             "127.0.0.1:" + std::to_string(Port()) + base);
    }

    // The messages logged since the last call (the window holds them all here).
    std::vector<std::string> Logged() {
        const auto& lines = log.Window().Lines();
        std::vector<std::string> messages;
        for (std::size_t i = seen_; i < lines.size(); ++i)
            messages.push_back(lines[i].substr(20));  // past the time stamp
        // Moving seen_ to the end means the next call returns only lines logged after this one. If
        // nothing new was logged, the next call returns an empty vector.
        seen_ = lines.size();
        return messages;
    }

    testing::TestAuthority authority;
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeResolver resolver;
    StopRequest stop;
    // The fetcher gives up after two seconds. The CA file is looked up per fetch rather than fixed
    // at construction.
    NetHelperPageFetcher fetcher{VELLICORD_NET_PROGRAM, stop, std::chrono::seconds(2),
                                 NetHelperPageFetcher::kDefaultBodyLimit, [this] {
                                     return settings.GetSetting(section::Settings, "TrustedCAFile");
                                 }};
    // Members are built in declaration order, so the updater is constructed after every object it
    // is given.
    DynamicDnsUpdater updater{settings, log, dialer, resolver, fetcher, clock};

  private:
    std::size_t seen_ = 0;
};

TEST_F(DynamicDnsTlsTest, AnEntryWithItsOwnServerIsUpdatedOverHttps) {
    SetEntry(kPassword);
    // One run sends a single GET carrying the entry's host and the dialer's address, authenticated
    // as the account's user and password.
    updater.UpdateDynamicDNS();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine,
              "GET /nic/update?hostname=home.example.net&myip=10.0.0.2 HTTP/1.1");
    EXPECT_EQ(requests[0].credentials, std::string(kUser) + ":" + kPassword);
    EXPECT_EQ(requests[0].userAgent, "Vellicord - Vellicord - 1.0");
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            "Dynamic DNS:good 10.0.0.2", "Dynamic DNS update success!"));
}

struct ReplyCase {
    const char* name;
    const char* base;                 // the server's path before /nic/update, which picks its reply
    std::vector<std::string> logged;  // after the two opening lines
    std::size_t requestsAfterTwoRuns;
};

class DynamicDnsTlsReplyTest : public DynamicDnsTlsTest,
                               public ::testing::WithParamInterface<ReplyCase> {};

// After the first run, the clock moves five minutes and the updater runs again. A count of 2 means
// the reply allowed a second send. A count of 1 means the entry was stopped (abuse) or held back
// for 30 minutes (911).
TEST_P(DynamicDnsTlsReplyTest, IsLoggedAndDecidesWhetherTheNextPeriodSendsAgain) {
    const ReplyCase& c = GetParam();
    SetEntry(kPassword, c.base);
    updater.UpdateDynamicDNS();
    std::vector<std::string> expected = {"Updating Dynamic DNS information",
                                         "IP:10.0.0.2 - DNS:10.0.0.1"};
    // The expected log is the two lines every run opens with, followed by the case's own lines.
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    EXPECT_EQ(Logged(), expected);
    clock.AdvanceMinutes(5);
    updater.UpdateDynamicDNS();
    EXPECT_EQ(Requests().size(), c.requestsAfterTwoRuns);
}

// Each case's name field becomes its test name. The multi-line page is logged only as a failure,
// yet the second run still sends.
INSTANTIATE_TEST_SUITE_P(
    Replies, DynamicDnsTlsReplyTest,
    ::testing::Values(
        ReplyCase{"NoChange",
                  "/answer/200/nochg%2010.0.0.2",
                  {"Dynamic DNS:nochg 10.0.0.2", "Dynamic DNS update success!"},
                  2},
        ReplyCase{"Abuse",
                  "/answer/200/abuse",
                  {"Dynamic DNS: abuse", "Dynamic DNS update failed!",
                   "Dynamic DNS update for home.example.net stopped until its settings change or "
                   "the program restarts"},
                  1},
        ReplyCase{"ServerTrouble",
                  "/answer/200/911",
                  {"Dynamic DNS: 911", "Dynamic DNS update failed!",
                   "Dynamic DNS update for home.example.net held back for 30 minutes"},
                  1},
        ReplyCase{"MultiLinePage",
                  "/answer/200/Service%20unavailable%0D%0ATry%20again%20later",
                  {"Dynamic DNS update failed!"},
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad password stops the entry, and a second run after five minutes sends nothing and logs
// nothing. Saving the entry again with the right password lets the next run send without the clock
// moving.
TEST_F(DynamicDnsTlsTest, BadAuthIsNotSentAgainUntilThePasswordChanges) {
    SetEntry("wrong");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            "Dynamic DNS: badauth", "Dynamic DNS update failed!",
                            "Dynamic DNS update for home.example.net stopped until its settings "
                            "change or the program restarts"));
    clock.AdvanceMinutes(5);
    updater.UpdateDynamicDNS();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_THAT(Logged(), IsEmpty());

    SetEntry(kPassword);
    updater.UpdateDynamicDNS();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].credentials, std::string(kUser) + ":" + kPassword);
    EXPECT_THAT(Logged(), ::testing::Contains("Dynamic DNS update success!"));
}

// With no CA file, the TLS handshake fails before any HTTP request. The whole fetch error appears
// as one log line, and the server records no request.
TEST_F(DynamicDnsTlsTest, AnUntrustedCertificateFailsInOneLineAndNothingIsSent) {
    settings.DeleteSetting(section::Settings, "TrustedCAFile");
    SetEntry(kPassword);
    updater.UpdateDynamicDNS();
    EXPECT_THAT(Logged(),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            MatchesRegex("Dynamic DNS: Cannot load the page from 127\\.0\\.0\\.1: "
                                         "SSL certificate problem: [^\r\n]+"),
                            "Dynamic DNS update failed!"));
    EXPECT_THAT(Requests(), IsEmpty());
}

}  // namespace
}  // namespace vellicord

#include "services/dynamic_dns_updater.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_page_fetcher.hpp"
#include "fakes/fake_resolver.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "services/logged_messages.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LoggedMessages;

class DynamicDnsUpdaterTest : public ::testing::Test {
  protected:
    DynamicDnsUpdaterTest() {
        settings.Set("LogToDisk", "0");
        settings.Set("DtDNSUpdateURL", "http://dt.test");
        settings.Set("DynDNSUpdateURL", "http://dyn.test:8245");
        dialer.state = connection_state::Connected;
        dialer.ipAddress = "10.0.0.2";
    }

    void AddEntry(int n, const std::string& service, const std::string& host,
                  const std::string& user = "", const std::string& password = "") {
        const std::string number = std::to_string(n);
        settings.SaveSetting(section::DynamicDNS, "Service" + number, service);
        settings.SaveSetting(section::DynamicDNS, "Host" + number, host);
        settings.SaveSetting(section::DynamicDNS, "User" + number, user);
        settings.SaveSetting(section::DynamicDNS, "Password" + number, Scramble(password));
    }

    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const auto& request : fetcher.requests)
            urls.push_back(request.url);
        return urls;
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeResolver resolver;
    fakes::FakePageFetcher fetcher;
    DynamicDnsUpdater updater{settings, log, dialer, resolver, fetcher, clock};
};

TEST_F(DynamicDnsUpdaterTest, WithoutHost1NothingHappens) {
    settings.SaveSetting(section::DynamicDNS, "Service1", "DtDNS");
    AddEntry(2, "DtDNS", "two.example", "n/a", "pw");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(resolver.lookups, IsEmpty());
    EXPECT_THAT(fetcher.requests, IsEmpty());
    EXPECT_THAT(LoggedMessages(log), IsEmpty());
}

TEST_F(DynamicDnsUpdaterTest, ACurrentRecordIsSkippedSilentlyAndTheNextIsStillLookedUp) {
    AddEntry(1, "DtDNS", "one.example", "n/a", "pw1");
    AddEntry(2, "DynDNS", "two.example", "bob", "pw2");
    resolver.addresses = {{"one.example", "10.0.0.2"}, {"two.example", "10.0.0.1"}};
    fetcher.pages = {"good 10.0.0.2"};
    updater.UpdateDynamicDNS();
    EXPECT_THAT(resolver.lookups, ElementsAre("one.example", "two.example"));
    EXPECT_THAT(Urls(), ElementsAre("http://bob:pw2@dyn.test:8245/nic/update?"
                                    "hostname=two.example&myip=10.0.0.2"));
    EXPECT_THAT(LoggedMessages(log),
                ElementsAre("Updating Dynamic DNS information", "IP:10.0.0.2 - DNS:10.0.0.1",
                            "Dynamic DNS:good 10.0.0.2", "Dynamic DNS update success!"));
}

TEST_F(DynamicDnsUpdaterTest, TheListEndsAtTheFirstEmptyHost) {
    AddEntry(1, "DtDNS", "one.example");
    AddEntry(3, "DtDNS", "three.example");
    AddEntry(4, "DtDNS", "four.example");
    settings.SaveSetting(section::DynamicDNS, "Host4", "");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(resolver.lookups, ElementsAre("one.example"));
}

TEST_F(DynamicDnsUpdaterTest, RequestsCarryEveryValueEncodedAndTheUserAgent) {
    // Only user and password need encoding here; plain values go as they are.
    AddEntry(1, "DtDNS", "home.example.net", "n/a", "p&ss#w:rd");
    AddEntry(2, "DynDNS", "home2.example.net", "me@home", "a/b c%");
    AddEntry(3, "DynDNS", "plain-host_1.example~x", "user.name", "Secret-1._~");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(Urls(), ElementsAre("http://dt.test/api/autodns.cfm?id=home.example.net"
                                    "&pw=p%26ss%23w%3Ard&ip=10.0.0.2&client=Vellicord_v1.0",
                                    "http://me%40home:a%2Fb%20c%25@dyn.test:8245/nic/update?"
                                    "hostname=home2.example.net&myip=10.0.0.2",
                                    "http://user.name:Secret-1._~@dyn.test:8245/nic/update?"
                                    "hostname=plain-host_1.example~x&myip=10.0.0.2"));
    for (const auto& request : fetcher.requests)
        EXPECT_EQ(request.userAgent, "Vellicord - Vellicord - 1.0");
}

TEST_F(DynamicDnsUpdaterTest, ServersDefaultToTheServicesOwnAndABareDynDnsServerMeansHttps) {
    settings.DeleteSetting(section::Settings, "DtDNSUpdateURL");
    settings.DeleteSetting(section::Settings, "DynDNSUpdateURL");
    AddEntry(1, "DtDNS", "a.example", "n/a", "x");
    AddEntry(2, "DynDNS", "b.example", "u", "y");
    updater.UpdateDynamicDNS();
    settings.Set("DynDNSUpdateURL", "127.0.0.1:8080");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(
        Urls(),
        ElementsAre("http://www.dtdns.com/api/autodns.cfm?id=a.example&pw=x&ip=10.0.0.2"
                    "&client=Vellicord_v1.0",
                    "https://u:y@members.dyndns.org/nic/update?hostname=b.example&myip=10.0.0.2",
                    "http://www.dtdns.com/api/autodns.cfm?id=a.example&pw=x&ip=10.0.0.2"
                    "&client=Vellicord_v1.0",
                    "https://u:y@127.0.0.1:8080/nic/update?hostname=b.example&myip=10.0.0.2"));
}

struct ServerCase {
    const char* service;
    const char* server;
    const char* url;
};

TEST_F(DynamicDnsUpdaterTest, AnEntrysOwnServerTakesThePlaceOfTheServices) {
    const ServerCase cases[] = {
        {"DynDNS", "", "http://u:p@dyn.test:8245/nic/update?hostname=h.example&myip=10.0.0.2"},
        {"DynDNS", "dyn.example.org",
         "https://u:p@dyn.example.org/nic/update?hostname=h.example&myip=10.0.0.2"},
        {"DynDNS", "dyn.example.org:8443",
         "https://u:p@dyn.example.org:8443/nic/update?hostname=h.example&myip=10.0.0.2"},
        {"DynDNS", "https://dyn.example.org/v3/",
         "https://u:p@dyn.example.org/v3/nic/update?hostname=h.example&myip=10.0.0.2"},
        {"DynDNS", "http://192.0.2.1:8080",
         "http://u:p@192.0.2.1:8080/nic/update?hostname=h.example&myip=10.0.0.2"},
        {"DtDNS", "dt.example.org",
         "https://dt.example.org/api/autodns.cfm?id=h.example&pw=p&ip=10.0.0.2"
         "&client=Vellicord_v1.0"},
    };
    for (const ServerCase& c : cases) {
        fetcher.requests.clear();
        AddEntry(1, c.service, "h.example", "u", "p");
        settings.SaveSetting(section::DynamicDNS, "Server1", c.server);
        updater.UpdateDynamicDNS();
        EXPECT_THAT(Urls(), ElementsAre(c.url)) << "Server1=" << c.server;
    }
}

TEST_F(DynamicDnsUpdaterTest, AnUnknownServiceSendsNothingAndFails) {
    AddEntry(1, "NoIP", "a.example", "u", "p");
    updater.UpdateDynamicDNS();
    EXPECT_THAT(fetcher.requests, IsEmpty());
    EXPECT_THAT(LoggedMessages(log),
                ElementsAre("Updating Dynamic DNS information",
                            "IP:10.0.0.2 - DNS:", "Dynamic DNS update failed!"));
}

struct ReplyCase {
    const char* name;
    const char* service;
    const char* address;
    const char* reply;
    std::vector<std::string> logged;  // after the two opening lines
};

class ReplyTest : public DynamicDnsUpdaterTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, IsJudgedByItsServicesRule) {
    const ReplyCase& c = GetParam();
    dialer.ipAddress = c.address;
    resolver.addresses = {{"home.example", "192.0.2.9"}};
    AddEntry(1, c.service, "home.example", "u", "p");
    fetcher.pages = {c.reply};
    updater.UpdateDynamicDNS();
    std::vector<std::string> expected = {"Updating Dynamic DNS information",
                                         std::string("IP:") + c.address + " - DNS:192.0.2.9"};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    EXPECT_EQ(LoggedMessages(log), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    ::testing::Values(
        ReplyCase{"DtDNSAddressAnywhere",
                  "DtDNS",
                  "10.0.0.2",
                  "Host home.example now points to 10.0.0.2.",
                  {"Dynamic DNS:Host home.example now points to 10.0.0.2.",
                   "Dynamic DNS update success!"}},
        ReplyCase{"DtDNSWithoutAddress",
                  "DtDNS",
                  "10.0.0.2",
                  "Invalid password",
                  {"Dynamic DNS: Invalid password", "Dynamic DNS update failed!"}},
        ReplyCase{"DynDNSGood",
                  "DynDNS",
                  "10.0.0.2",
                  "good 10.0.0.2",
                  {"Dynamic DNS:good 10.0.0.2", "Dynamic DNS update success!"}},
        ReplyCase{"DynDNSNoChangeIsTaken",
                  "DynDNS",
                  "10.0.0.2",
                  "nochg 10.0.0.2",
                  {"Dynamic DNS:nochg 10.0.0.2", "Dynamic DNS update success!"}},
        ReplyCase{"DynDNSAnotherReplyFails",
                  "DynDNS",
                  "10.0.0.2",
                  "Host not in this account",
                  {"Dynamic DNS: Host not in this account", "Dynamic DNS update failed!"}},
        ReplyCase{"DynDNSRefusalStopsTheEntry",
                  "DynDNS",
                  "10.0.0.2",
                  "badauth",
                  {"Dynamic DNS: badauth", "Dynamic DNS update failed!",
                   "Dynamic DNS update for home.example stopped until its settings "
                   "change or the program restarts"}},
        ReplyCase{"DynDNSServerTroubleHoldsTheEntryBack",
                  "DynDNS",
                  "10.0.0.2",
                  "911",
                  {"Dynamic DNS: 911", "Dynamic DNS update failed!",
                   "Dynamic DNS update for home.example held back for 30 minutes"}},
        ReplyCase{"DtDNSKnowsNoReplyCodes",
                  "DtDNS",
                  "10.0.0.2",
                  "badauth",
                  {"Dynamic DNS: badauth", "Dynamic DNS update failed!"}},
        ReplyCase{"DynDNSGoodIsCaseSensitive",
                  "DynDNS",
                  "10.0.0.2",
                  "GOOD 10.0.0.2",
                  {"Dynamic DNS: GOOD 10.0.0.2", "Dynamic DNS update failed!"}},
        ReplyCase{"MultiLineFailureIsNotLogged",
                  "DynDNS",
                  "10.0.0.2",
                  "Internal Server Error\r\nsee the help page",
                  {"Dynamic DNS update failed!"}},
        ReplyCase{"EmptyPageEndsTheEntrySilently", "DynDNS", "10.0.0.2", "", {}},
        ReplyCase{"EmptyAddressFailsDtDNS",
                  "DtDNS",
                  "",
                  "Host home.example now points to .",
                  {"Dynamic DNS: Host home.example now points to .", "Dynamic DNS update failed!"}},
        ReplyCase{"EmptyAddressFailsDynDNS",
                  "DynDNS",
                  "",
                  "good",
                  {"Dynamic DNS: good", "Dynamic DNS update failed!"}},
        ReplyCase{"EmptyAddressFailsNoChange",
                  "DynDNS",
                  "",
                  "nochg",
                  {"Dynamic DNS: nochg", "Dynamic DNS update failed!"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DynamicDnsUpdaterTest, ARefusedEntryIsNotSentAgainUntilItsSettingsChange) {
    for (const char* refusal :
         {"badauth", "!donator", "notfqdn", "nohost", "numhost", "abuse", "badagent"}) {
        DynamicDnsUpdater fresh{settings, log, dialer, resolver, fetcher, clock};
        fetcher.requests.clear();
        AddEntry(1, "DynDNS", "one.example", "u", "wrong");
        AddEntry(2, "DynDNS", "two.example", "u", "p");
        fetcher.pages = {std::string(refusal) + " one.example", "good 10.0.0.2"};
        fresh.UpdateDynamicDNS();
        fetcher.pages = {"good 10.0.0.2"};
        fresh.UpdateDynamicDNS();
        EXPECT_THAT(Urls(), ElementsAre(::testing::HasSubstr("one.example"),
                                        ::testing::HasSubstr("two.example"),
                                        ::testing::HasSubstr("two.example")))
            << refusal;

        fetcher.requests.clear();
        settings.SaveSetting(section::DynamicDNS, "Password1", Scramble("right"));
        fetcher.pages = {"good 10.0.0.2", "good 10.0.0.2"};
        fresh.UpdateDynamicDNS();
        EXPECT_THAT(Urls(), ElementsAre(::testing::HasSubstr("u:right@"),
                                        ::testing::HasSubstr("two.example")))
            << refusal;
    }
}

TEST_F(DynamicDnsUpdaterTest, ARestartSendsARefusedEntryAgain) {
    AddEntry(1, "DynDNS", "one.example", "u", "p");
    fetcher.pages = {"abuse"};
    updater.UpdateDynamicDNS();
    updater.UpdateDynamicDNS();
    DynamicDnsUpdater restarted{settings, log, dialer, resolver, fetcher, clock};
    restarted.UpdateDynamicDNS();
    EXPECT_EQ(fetcher.requests.size(), 2u);
}

TEST_F(DynamicDnsUpdaterTest, ServerTroubleHoldsTheEntryBackForHalfAnHour) {
    for (const char* trouble : {"911", "dnserr"}) {
        DynamicDnsUpdater fresh{settings, log, dialer, resolver, fetcher, clock};
        fetcher.requests.clear();
        AddEntry(1, "DynDNS", "one.example", "u", "p");
        fetcher.pages = {trouble};
        fresh.UpdateDynamicDNS();
        clock.AdvanceMinutes(29);
        fresh.UpdateDynamicDNS();
        EXPECT_EQ(fetcher.requests.size(), 1u) << trouble;
        clock.AdvanceMinutes(1);
        fetcher.pages = {"good 10.0.0.2"};
        fresh.UpdateDynamicDNS();
        fresh.UpdateDynamicDNS();
        EXPECT_EQ(fetcher.requests.size(), 3u) << trouble << ": sent again, and again after";
    }
}

TEST_F(DynamicDnsUpdaterTest, ATickDuringTheWaitReturnsAtOnce) {
    AddEntry(1, "DynDNS", "one.example", "u", "p");
    AddEntry(2, "DynDNS", "two.example", "u", "p");
    fetcher.whileWaiting = [this] { updater.UpdateDynamicDNS(); };
    fetcher.pages = {"good 10.0.0.2", "good 10.0.0.2"};
    updater.UpdateDynamicDNS();
    EXPECT_THAT(resolver.lookups, ElementsAre("one.example", "two.example"));
    EXPECT_EQ(fetcher.requests.size(), 2u);

    // The run is over: the next call works again.
    fetcher.whileWaiting = nullptr;
    updater.UpdateDynamicDNS();
    EXPECT_EQ(resolver.lookups.size(), 4u);
}

TEST_F(DynamicDnsUpdaterTest, AStoreThatCannotBeReadEndsTheProgram) {
    // Fails for the second entry only, after the first has been handled.
    struct BrokenStore : fakes::MemorySettings {
        using MemorySettings::GetSetting;
        std::string GetSetting(std::string_view section, std::string_view key,
                               std::string_view defaultValue) override {
            if (key == "Host2")
                throw RunTimeError(ErrorNumber::PathFileAccessError);
            return MemorySettings::GetSetting(section, key, defaultValue);
        }
    } store;
    store.Set("LogToDisk", "0");
    store.SaveSetting(section::DynamicDNS, "Host1", "one.example");
    store.SaveSetting(section::DynamicDNS, "Service1", "DynDNS");
    int unloads = 0;
    log.SetUnloadRequest([&] { ++unloads; });
    DynamicDnsUpdater broken{store, log, dialer, resolver, fetcher, clock};
    broken.UpdateDynamicDNS();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(fetcher.requests.size(), 1u);
    EXPECT_THAT(files.Files()["/logs/VLK20261205.log"],
                ::testing::EndsWith("Update Dynamic DNS:75 Path/File access error\r\n"));
}

}  // namespace
}  // namespace vellicord

#include "platform/net_helper_page_fetcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include "integration/http_test_server.hpp"

namespace vellicord {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class NetHelperPageFetcherTest : public testing::HttpServerTest {};

TEST_F(NetHelperPageFetcherTest, SendsTheUserAgentAndTheUrlsAccountAsBasicAuthentication) {
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop);
    EXPECT_EQ(fetcher.FetchPageText(Base("/vellicord/version.htm"), "Agent - 1"), "1.5");
    EXPECT_EQ(fetcher.FetchPageText("http://alice:p%26ss%23w%3Ard@127.0.0.1:" +
                                        std::to_string(Port()) + "/nic/update?myip=10.0.0.9",
                                    "Agent - 2"),
              "good 10.0.0.9");
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine, "GET /vellicord/version.htm HTTP/1.1");
    EXPECT_EQ(requests[0].userAgent, "Agent - 1");
    EXPECT_EQ(requests[0].credentials, "");
    EXPECT_EQ(requests[1].userAgent, "Agent - 2");
    EXPECT_EQ(requests[1].credentials, "alice:p&ss#w:rd");
}

TEST_F(NetHelperPageFetcherTest, TheEventLoopRunsWhileASlowPageLoads) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop, seconds(10));
    EXPECT_EQ(fetcher.FetchPageText(Base("/slow/1000/vellicord/version.htm"), "ua"), "1.5");
    EXPECT_GT(ticks, 3);
}

TEST_F(NetHelperPageFetcherTest, AServerThatNeverAnswersCostsTheLimitAndGivesAnErrorLine) {
    const auto limit = seconds(2);
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop, limit);
    const auto start = steady_clock::now();
    const std::string page = fetcher.FetchPageText(Base("/silent/vellicord/version.htm"), "ua");
    const auto spent = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    RecordProperty("milliseconds", static_cast<int>(spent.count()));
    EXPECT_THAT(page, StartsWith("Cannot load the page from 127.0.0.1: "));
    EXPECT_THAT(page, HasSubstr("timed out"));
    EXPECT_EQ(page.find('\n'), std::string::npos);
    // Bounded, not fast: without the limit this call would never return.
    EXPECT_LT(spent, limit + seconds(10));
}

TEST_F(NetHelperPageFetcherTest, FailuresReadAsOneLineNamingTheServer) {
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop, seconds(5));
    const int closed = testing::ServerProcess::FreePort();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:" + std::to_string(closed) + "/x",
         "Cannot load the page from 127.0.0.1: "},
        {"ftp://127.0.0.1/x", "Cannot load the page from 127.0.0.1: "},
        {"not a url", "Cannot load the page: "},
    };
    for (const auto& [url, start] : cases) {
        const FetchedPage page = fetcher.FetchPage(url, "ua");
        EXPECT_THAT(page.text, StartsWith(start)) << url;
        EXPECT_EQ(page.text.find_first_of("\r\n"), std::string::npos) << url;
        EXPECT_EQ(page.status, 0) << url;
    }
}

TEST_F(NetHelperPageFetcherTest, AnErrorStatusShowsTheServersPageOrNamesTheStatus) {
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop);
    EXPECT_EQ(fetcher.FetchPageText(Base("/no/such/page"), "ua"), "Not Found\r\nNo such page.");
    EXPECT_EQ(fetcher.FetchPageText(Base("/nic/update?myip=1"), "ua"), "badauth");
    EXPECT_EQ(fetcher.FetchPageText(Base("/status/503"), "ua"),
              "Cannot load the page from 127.0.0.1: the server answered HTTP 503");
    EXPECT_EQ(fetcher.FetchPageText(Base("/status/204"), "ua"), "");
    EXPECT_EQ(fetcher.FetchPage(Base("/no/such/page"), "ua").status, 404);
    EXPECT_EQ(fetcher.FetchPage(Base("/status/503"), "ua").status, 503);
}

TEST_F(NetHelperPageFetcherTest, ABodyBeyondTheLimitIsNotRead) {
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop, seconds(10), 1000);
    EXPECT_EQ(fetcher.FetchPageText(Base("/big/5000000"), "ua"), std::string(1000, 'a'));
    EXPECT_EQ(fetcher.FetchPageText(Base("/big/1000"), "ua"), std::string(1000, 'a'));
}

}  // namespace
}  // namespace vellicord

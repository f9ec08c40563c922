// The monitor's side of the network helper against helpers that misbehave:
// small shell scripts standing in for the helper program. Each fault is a
// one-line failure naming the server, the event loop runs on meanwhile, and
// nothing of the helper is left afterwards.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "net/net_exchange.hpp"
#include "platform/net_helper_mail_transport.hpp"
#include "platform/net_helper_page_fetcher.hpp"
#include "platform/ports/wait_abandoned.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

class NetHelperFaultTest : public ::testing::Test {
  protected:
    // A helper program running `script` under /bin/sh. It notes its process
    // number first, which is its process group's too.
    std::string Helper(const std::string& script) {
        const std::string path = folder / "helper";
        std::ofstream(path) << "#!/bin/sh\necho $$ > " << PidFile() << "\n" << script << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string PidFile() const { return folder / "pid"; }

    // Whether the helper that ran last has been reaped and nothing it
    // started runs on. What it started is reaped by whoever adopted it, and
    // dies of the group's kill a moment after the helper itself: a busy
    // machine gets two seconds for that.
    bool HelperGone() const {
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (!GroupEnded()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    bool GroupEnded() const {
        const std::string pid = ReadFile(PidFile());
        if (pid.empty())
            return true;
        const int group = std::stoi(pid);
        if (::access(("/proc/" + std::to_string(group)).c_str(), F_OK) == 0)
            return false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::istringstream stat(ReadFile(entry.path() / "stat"));
            std::string number, name;
            char state = 0;
            int parent = 0, processGroup = 0;
            if (stat >> number >> name >> state >> parent >> processGroup &&
                processGroup == group && state != 'Z')
                return false;
        }
        return true;
    }

    int argc = 1;
    char name[16] = "net_helper";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    testing::TempFolder folder;
    StopRequest stop;
};

struct Fault {
    const char* name;
    const char* script;
    const char* reason;
};

// Names the case in the test's listing.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class HelperFaults : public NetHelperFaultTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(HelperFaults, AreAOneLineFailureNamingTheServerWhileTheLoopTicks) {
    const Fault& fault = GetParam();
    NetHelperPageFetcher fetcher(Helper(fault.script), stop, 1s);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);

    const FetchedPage page = fetcher.FetchPage("http://user:pw@example.org:8080/x", "ua");

    EXPECT_THAT(page.text, StartsWith("Cannot load the page from example.org: "));
    EXPECT_THAT(page.text, HasSubstr(fault.reason));
    EXPECT_EQ(page.text.find_first_of("\r\n"), std::string::npos) << page.text;
    EXPECT_EQ(page.status, 0);
    EXPECT_GT(ticks, 3) << "the event loop stood still while the helper ran";
    EXPECT_TRUE(HelperGone());
}

// Each helper takes a while first, as a real request would.
INSTANTIATE_TEST_SUITE_P(
    Faults, HelperFaults,
    ::testing::Values(
        Fault{"KilledMidRequest", "head -c 10 >/dev/null; sleep 0.2; kill -9 $$",
              "the network helper crashed (signal 9)"},
        Fault{"Hanging", "cat >/dev/null; sleep 30", "no answer within 1000 milliseconds"},
        Fault{"Garbage", "cat >/dev/null; sleep 0.2; echo 'HTTP/1.1 200 OK'",
              "the network helper gave an unreadable reply: "},
        Fault{"TenMegabytes", "cat >/dev/null; sleep 0.2; head -c 10000000 /dev/zero",
              "the network helper replied with more than 1052672 bytes"},
        Fault{"ExitsOneSayingNothing", "cat >/dev/null; sleep 0.2; exit 1",
              "the network helper exited with status 1"},
        Fault{"ExitsOneExplaining", "sleep 0.2; printf 'no such kind\\nmore\\n' >&2; exit 1",
              "the network helper exited with status 1 (no such kind)"},
        Fault{"EmptyReply", "cat >/dev/null; sleep 0.2", "the network helper gave no reply"},
        Fault{"AMailReplyToAPageRequest",
              "cat >/dev/null; sleep 0.2; printf 'vellicord-net 1 mail\\nfailure 0\\n\\nend\\n'",
              "the network helper gave an unreadable reply: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetHelperFaultTest, AMissingHelperProgramIsAOneLineFailure) {
    const std::string missing = folder / "no-such-helper";
    NetHelperPageFetcher fetcher(missing, stop, 1s);
    NetHelperMailTransport transport(missing, stop, 1s);
    MailMessage message;
    message.server = "mail.example.org";

    const std::string page = fetcher.FetchPageText("https://example.org/", "ua");
    const auto failure = transport.Send(message);

    EXPECT_THAT(page, StartsWith("Cannot load the page from example.org: the network helper "
                                 "could not be started: " +
                                 missing));
    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, StartsWith("Cannot send the mail through mail.example.org: the network "
                                     "helper could not be started: " +
                                     missing));
}

// The mail's failures name its server; one that outlasts the limit reads as
// a silent server always did. The message is larger than a pipe holds, so a
// helper that ends unread leaves the monitor writing into a closed pipe.
TEST_F(NetHelperFaultTest, MailFailuresNameTheServer) {
    MailMessage message;
    message.server = "mail.example.org";
    message.body = std::string(1 << 20, 'x') + "\r\n";
    struct Case {
        const char* script;
        std::string failure;
    };
    for (const Case& c :
         {Case{"cat >/dev/null; kill -9 $$",
               "Cannot send the mail through mail.example.org: the network helper crashed "
               "(signal 9)"},
          Case{"exit 3",
               "Cannot send the mail through mail.example.org: the network helper exited with "
               "status 3"},
          Case{"cat >/dev/null; sleep 30", "No answer from mail.example.org within 1 seconds"},
          Case{"cat >/dev/null; printf 'vellicord-net 1 mail\\nfailure 8\\nrefused!\\nend\\n'",
               "refused!"}}) {
        NetHelperMailTransport transport(Helper(c.script), stop, 1s);
        EXPECT_EQ(transport.Send(message), c.failure) << c.script;
        EXPECT_TRUE(HelperGone()) << c.script;
    }
}

// The helper gets a process group of its own, no way to gain privileges, no
// descriptor of the monitor's but its pipes, and the request whole on its
// standard input, however large: the password nowhere else.
TEST_F(NetHelperFaultTest, TheHelperStartsCleanAndGetsTheRequestOnItsInputOnly) {
    int inherited[2];
    ASSERT_EQ(::pipe(inherited), 0);  // not close-on-exec
    const std::string report = folder / "report";
    NetHelperMailTransport transport(
        Helper("cat > " + folder / "request" +
               "\n{ cut -d' ' -f5 /proc/$$/stat; grep NoNewPrivs /proc/$$/status;"
               "  [ -e /proc/self/fd/" +
               std::to_string(inherited[1]) +
               " ] && echo inherited; tr '\\0' '\\n' < /proc/$$/cmdline;"
               "  tr '\\0' '\\n' < /proc/$$/environ; } > " +
               report + "\nprintf 'vellicord-net 1 mail\\nfailure 0\\n\\nend\\n'"),
        stop, 5s);
    MailMessage message;
    message.server = "mail.example.org";
    message.to = "admin@example.org";
    message.user = "user";
    message.password = "s3cret-pa55";
    message.body = std::string(1 << 20, 'x') + "\r\n";

    EXPECT_EQ(transport.Send(message), std::nullopt);
    ::close(inherited[0]);
    ::close(inherited[1]);

    const auto request = DecodeNetMessage(ReadFile(folder / "request"));
    ASSERT_TRUE(std::holds_alternative<NetMessage>(request)) << std::get<std::string>(request);
    const NetMessage& sent = std::get<NetMessage>(request);
    EXPECT_EQ(sent.kind, "mail");
    ASSERT_NE(sent.Field("body"), nullptr);
    EXPECT_EQ(*sent.Field("body"), message.body);
    ASSERT_NE(sent.Field("password"), nullptr);
    EXPECT_EQ(*sent.Field("password"), message.password);
    const std::string seen = ReadFile(report);
    EXPECT_THAT(seen, StartsWith(ReadFile(PidFile())));  // its own group
    EXPECT_THAT(seen, HasSubstr("NoNewPrivs:\t1"));
    EXPECT_THAT(seen, ::testing::Not(HasSubstr("inherited")));
    EXPECT_THAT(seen, ::testing::Not(HasSubstr(message.password)));
}

// A stop while the helper works ends the wait at once, the helper killed
// and reaped before the request's caller hears of it.
TEST_F(NetHelperFaultTest, AStopAbandonsTheRequestAndLeavesNoHelper) {
    NetHelperPageFetcher fetcher(Helper("cat >/dev/null; sleep 30"), stop, 30s);
    QTimer::singleShot(300ms, [this] { stop.Raise(); });
    const auto start = std::chrono::steady_clock::now();

    EXPECT_THROW(fetcher.FetchPage("http://example.org/", "ua"), WaitAbandoned);

    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the wait sat out its limit";
    EXPECT_TRUE(HelperGone());
    // No helper starts once the program stops.
    ::unlink(PidFile().c_str());
    EXPECT_THROW(fetcher.FetchPage("http://example.org/", "ua"), WaitAbandoned);
    EXPECT_EQ(::access(PidFile().c_str(), F_OK), -1);
}

}  // namespace
}  // namespace vellicord

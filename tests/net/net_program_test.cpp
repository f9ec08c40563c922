// The built vellicord-net, run as the monitor runs it, against servers on
// loopback: what it sends, what it answers, and the bounds it runs under.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <variant>

#include "integration/http_test_server.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "integration/silent_server.hpp"
#include "integration/test_authority.hpp"
#include "net/helper_program.hpp"
#include "net/helper_sandbox.hpp"
#include "net/net_exchange.hpp"
#include "platform/needed_tool.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::HelperProgram;
using ::testing::MatchesRegex;
using testing::PageRequestBytes;
using ::testing::StartsWith;

// The reply's fields; a test fails when the bytes are no reply.
NetMessage Decoded(const std::string& bytes) {
    auto decoded = DecodeNetMessage(bytes);
    if (auto* reason = std::get_if<std::string>(&decoded)) {
        ADD_FAILURE() << "no reply: " << *reason << " in \"" << bytes << "\"";
        return {};
    }
    return std::get<NetMessage>(std::move(decoded));
}

std::string FieldOf(const NetMessage& message, std::string_view name) {
    const std::string* value = message.Field(name);
    return value != nullptr ? *value : "<missing>";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class NetProgramPageTest : public testing::HttpServerTest {};

TEST_F(NetProgramPageTest, FetchesAPageWithTheUserAgentAndTheUrlsAccount) {
    HelperProgram helper(Folder(),
                         PageRequestBytes("http://alice:p%26ss%23w%3Ard@127.0.0.1:" +
                                              std::to_string(Port()) + "/nic/update?myip=10.0.0.9",
                                          "Agent - 1", ""));
    ASSERT_EQ(helper.Wait(), 0) << helper.Errors();
    const NetMessage reply = Decoded(helper.Reply());
    EXPECT_EQ(reply.kind, "page");
    EXPECT_EQ(FieldOf(reply, "status"), "200");
    EXPECT_EQ(FieldOf(reply, "text"), "good 10.0.0.9");
    EXPECT_EQ(helper.Errors(), "");
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].userAgent, "Agent - 1");
    EXPECT_EQ(requests[0].credentials, "alice:p&ss#w:rd");
}

TEST_F(NetProgramPageTest, AServerThatIsNotThereIsAFailedPageNotAFailedRun) {
    const int closedPort = testing::ServerProcess::FreePort();
    HelperProgram helper(
        Folder(),
        PageRequestBytes("http://127.0.0.1:" + std::to_string(closedPort) + "/", "A", ""));
    ASSERT_EQ(helper.Wait(), 0) << helper.Errors();
    const NetMessage reply = Decoded(helper.Reply());
    EXPECT_EQ(FieldOf(reply, "status"), "0");
    EXPECT_THAT(FieldOf(reply, "text"), StartsWith("Cannot load the page from 127.0.0.1: "));
}

TEST_F(NetProgramPageTest, AReplysTextStopsAtOneMebibyte) {
    HelperProgram helper(Folder(), PageRequestBytes(Base("/big/1500000"), "A", "", 10000, 4 << 20));
    ASSERT_EQ(helper.Wait(), 0) << helper.Errors();
    const std::string bytes = helper.Reply();
    EXPECT_LE(bytes.size(), (1u << 20) + 4096) << "more than the monitor takes";
    const NetMessage reply = Decoded(bytes);
    EXPECT_EQ(FieldOf(reply, "status"), "200");
    EXPECT_EQ(FieldOf(reply, "text"), std::string(1 << 20, 'a'));
}

class NetProgramHttpsTest : public testing::HttpServerTest {
  protected:
    void SetUp() override {
        VELLICORD_NEED_TOOL(authority.Make(Folder(), {"127.0.0.1"}),
                            "openssl is not installed (scripts/install-deps.sh --test)");
        HttpServerTest::SetUp();
    }
    std::vector<std::string> ServerOptions() const override {
        return {"--tls", authority.certificate.string(), authority.key.string()};
    }

    std::string Url() const {
        return "https://127.0.0.1:" + std::to_string(Port()) + "/vellicord/version.htm";
    }

    testing::TestAuthority authority;
};

TEST_F(NetProgramHttpsTest, TrustsTheServerThroughTheNamedAuthorityOnly) {
    HelperProgram trusting(Folder(), PageRequestBytes(Url(), "A", authority.caFile.string()));
    ASSERT_EQ(trusting.Wait(), 0) << trusting.Errors();
    const NetMessage page = Decoded(trusting.Reply());
    EXPECT_EQ(FieldOf(page, "status"), "200");
    EXPECT_EQ(FieldOf(page, "text"), "1.5");

    HelperProgram doubting(Folder(), PageRequestBytes(Url(), "A", ""));
    ASSERT_EQ(doubting.Wait(), 0) << doubting.Errors();
    const NetMessage refusal = Decoded(doubting.Reply());
    EXPECT_EQ(FieldOf(refusal, "status"), "0");
    EXPECT_THAT(FieldOf(refusal, "text"),
                MatchesRegex("Cannot load the page from 127.0.0.1: [^\r\n]*certificate[^\r\n]*"));
}

class NetProgramMailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VELLICORD_NEED_TOOL(testing::PythonHasModule("aiosmtpd"),
                            "python3-aiosmtpd is not installed (scripts/install-deps.sh --test)");
        char pattern[] = "/tmp/vellicord-net-mail-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::create_directory(folder_ / "server");
        VELLICORD_NEED_TOOL(authority_.Make(folder_, {"127.0.0.1"}),
                            "openssl is not installed (scripts/install-deps.sh --test)");
        port_ = testing::ServerProcess::FreePort();
        server_ = std::make_unique<testing::ServerProcess>(
            std::vector<std::string>{"/usr/bin/python3", testing::ServerScript("smtpd_auth.py"),
                                     std::to_string(port_), (folder_ / "server").string(), "--tls",
                                     authority_.certificate.string(), authority_.key.string()});
        ASSERT_TRUE(testing::ServerProcess::WaitForPort(port_)) << "the SMTP server did not start";
    }
    void TearDown() override {
        server_.reset();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    std::string MailRequest(const std::string& password) const {
        return EncodeNetMessage({"mail",
                                 {{"server", "127.0.0.1"},
                                  {"port", std::to_string(port_)},
                                  {"from", "box@example.org"},
                                  {"from-name", "Vellicord v1.0"},
                                  {"to", "admin@example.org"},
                                  {"subject", "Vellicord v1.0"},
                                  {"body", "Connection to DSL established\r\n.\r\n"},
                                  {"user", "user"},
                                  {"password", password},
                                  {"trusted-ca", authority_.caFile.string()},
                                  {"time-limit-ms", "20000"}}});
    }

    fs::path folder_;
    int port_ = 0;
    testing::TestAuthority authority_;
    std::unique_ptr<testing::ServerProcess> server_;
};

TEST_F(NetProgramMailTest, DeliversOverStartTlsAfterLoggingIn) {
    HelperProgram helper(folder_, MailRequest("pass"));
    ASSERT_EQ(helper.Wait(), 0) << helper.Errors();
    const NetMessage reply = Decoded(helper.Reply());
    EXPECT_EQ(reply.kind, "mail");
    EXPECT_EQ(FieldOf(reply, "failure"), "");
    EXPECT_EQ(ReadFile(folder_ / "server" / "1.envelope"),
              "box@example.org\nadmin@example.org\nTrue\n");
    EXPECT_THAT(ReadFile(folder_ / "server" / "1.eml"),
                HasSubstr("\r\n\r\nConnection to DSL established\r\n.\r\n"));
}

TEST_F(NetProgramMailTest, ARefusedLogInIsTheServersReplyInOneLine) {
    HelperProgram helper(folder_, MailRequest("wrong"));
    ASSERT_EQ(helper.Wait(), 0) << helper.Errors();
    EXPECT_THAT(FieldOf(Decoded(helper.Reply()), "failure"),
                MatchesRegex("[^\r\n]*\\(server replied: 535 [^\r\n]*\\)"));
    EXPECT_FALSE(fs::exists(folder_ / "server" / "1.envelope"));
}

struct BadRequest {
    const char* name;
    std::string bytes;
    const char* complaint;
};

class NetProgramBadRequestTest : public ::testing::TestWithParam<BadRequest> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vellicord-net-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(NetProgramBadRequestTest, EndsWithStatusTwoAndOneLineOfComplaint) {
    HelperProgram helper(folder_, GetParam().bytes);
    EXPECT_EQ(helper.Wait(), 2);
    EXPECT_EQ(helper.Reply(), "") << "no reply at all";
    EXPECT_EQ(helper.Errors(), std::string("vellicord-net: ") + GetParam().complaint + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NetProgramBadRequestTest,
    ::testing::Values(
        BadRequest{"Nothing", "", "not a reply of vellicord-net"},
        BadRequest{"CutShort", "vellicord-net 1 page\nurl 30\nhttp://", "field 'url' cut short"},
        BadRequest{"UnknownKind", "vellicord-net 1 ftp\nend\n", "no such request: ftp"},
        BadRequest{
            "MissingField",
            EncodeNetMessage({"page", {{"url", "http://127.0.0.1:9/"}, {"user-agent", "A"}}}),
            "field 'trusted-ca' missing"},
        BadRequest{"LimitNotANumber",
                   EncodeNetMessage({"mail",
                                     {{"server", "127.0.0.1"},
                                      {"port", "25"},
                                      {"from", ""},
                                      {"from-name", ""},
                                      {"to", "a@example.org"},
                                      {"subject", ""},
                                      {"body", ""},
                                      {"user", ""},
                                      {"password", ""},
                                      {"trusted-ca", ""},
                                      {"time-limit-ms", "60s"}}}),
                   "field 'time-limit-ms' is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// What /proc says of process `pid`: the line of `file` that starts with `key`.
std::string ProcLine(pid_t pid, const std::string& file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key))
            return line;
    }
    return "";
}

TEST(NetProgramSandboxTest, RunsBoundedWithoutNewPrivilegesOrInheritedDescriptors) {
    char pattern[] = "/tmp/vellicord-net-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    // A descriptor the helper would inherit but for its own closing.
    const fs::path marker = folder / "inherited";
    const int inherited = ::open(marker.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(inherited, 3);
    testing::SilentServer server;
    HelperProgram helper(
        folder, PageRequestBytes("http://127.0.0.1:" + std::to_string(server.Port()) + "/", "A", "",
                                 20000));
    ::close(inherited);
    // Once it waits on the server it has long been in its bounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Connections() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Connections(), 1);

    const pid_t pid = helper.Pid();
    EXPECT_THAT(ProcLine(pid, "status", "NoNewPrivs:"), MatchesRegex("NoNewPrivs:\\s+1"));
    EXPECT_THAT(ProcLine(pid, "limits", "Max cpu time"), MatchesRegex(".* 90 +90 +seconds *"));
    EXPECT_THAT(ProcLine(pid, "limits", "Max core file size"), MatchesRegex(".* 0 +0 +bytes *"));
    EXPECT_THAT(ProcLine(pid, "limits", "Max open files"), MatchesRegex(".* 64 +64 +files *"));
    if (kHelperBoundsAddressSpace) {
        EXPECT_THAT(ProcLine(pid, "limits", "Max address space"),
                    MatchesRegex(".* 268435456 +268435456 +bytes *"));
    }
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code error;
        EXPECT_NE(fs::read_symlink(entry.path(), error), marker) << entry.path();
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vellicord

/*
 * Sends the e-mail report through the real mail transport to a loopback SMTP server whose
 * certificate was signed by a test authority. Each parameter sets STARTTLS or implicit TLS, with
 * or without log-in. The transport finds the authority through the `TrustedCAFile` setting, which
 * it reads through a lambda. Delivery succeeds while that setting is present and fails with a
 * certificate error once it is deleted. `SetUp` builds the folder, address and certificates; each
 * test then starts the server, adds the recipient and checks the log lines and the envelope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "eventlog/event_log.hpp"
#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "integration/test_authority.hpp"
#include "notify/email_report.hpp"
#include "platform/needed_tool.hpp"
#include "platform/net_helper_mail_transport.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using testing::ServerProcess;

// How the loopback server speaks TLS, and whether it asks for a log-in.
struct TlsCase {
    // This value becomes the suffix of the test name, through the name generator of the
    // instantiation.
    const char* name;
    bool implicitTls;  // port 465, TLS from the first byte; else STARTTLS
    bool logIn;
};

// The e-mail report through the real mail transport to a loopback SMTP
// server whose certificate a test authority signed; the transport trusts
// that authority through the TrustedCAFile setting, as the program does.
class MailTlsTest : public ::testing::TestWithParam<TlsCase> {
  protected:
    void SetUp() override {
        VELLICORD_NEED_TOOL(testing::PythonHasModule("aiosmtpd"),
                            "python3-aiosmtpd is not installed (scripts/install-deps.sh --test)");
        // Port 465 is privileged; an address of the loopback net of its own
        // keeps it clear of anything else listening there.
        VELLICORD_NEED_TOOL(!GetParam().implicitTls || geteuid() == 0,
                            "a server on port 465 needs root");
        char pattern[] = "/tmp/vellicord-mail-tls-XXXXXX";
        folder_ = mkdtemp(pattern);
        // The second and fourth octets range from 1 to 254 and the third from 0 to 255. For
        // example, draws of 9, 300 and 253 give 127.10.44.254.
        std::random_device random;
        address_ = "127." + std::to_string(1 + random() % 254) + "." +
                   std::to_string(random() % 256) + "." + std::to_string(1 + random() % 254);
        // `Make` receives the folder and the server's address. A failure is treated as openssl
        // being missing.
        VELLICORD_NEED_TOOL(authority_.Make(folder_, {address_}),
                            "openssl is not installed (scripts/install-deps.sh --test)");
        settings.Set("LogToDisk", "0");
        settings.Set("TrustedCAFile", authority_.caFile.string());
        dialer.entryName = "DSL";
        dialer.ipAddress = "10.0.0.2";
    }
    void TearDown() override {
        server_.reset();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    void StartServer() {
        const TlsCase& c = GetParam();
        // Implicit TLS listens on fixed port 465. Two such runs can coexist only because each uses
        // its own random address.
        port_ = c.implicitTls ? 465 : ServerProcess::FreePort();
        std::vector<std::string> command = {"/usr/bin/python3",
                                            testing::ServerScript("smtpd_auth.py"),
                                            std::to_string(port_),
                                            folder_.string(),
                                            "--host",
                                            address_,
                                            c.implicitTls ? "--implicit-tls" : "--tls",
                                            authority_.certificate.string(),
                                            authority_.key.string()};
        if (!c.logIn)
            command.push_back("--open");
        server_ = std::make_unique<ServerProcess>(command);
        // The wait is on `address_`, because the server binds there and not to 127.0.0.1.
        ASSERT_TRUE(ServerProcess::WaitForPort(port_, std::chrono::seconds(10), address_.c_str()))
            << "the SMTP server did not start on " << address_ << ":" << port_;
    }

    void AddEntry() {
        settings.SaveSetting(section::SMTP, "SMTPTo1", "admin@example.org");
        settings.SaveSetting(section::SMTP, "SMTPFrom1", "box@example.org");
        settings.SaveSetting(section::SMTP, "SMTPServer1", address_);
        settings.SaveSetting(section::SMTP, "SMTPPort1", std::to_string(port_));
        // An empty user name means no log-in. The saved password is then not needed.
        settings.SaveSetting(section::SMTP, "SMTPUser1", GetParam().logIn ? "user" : "");
        settings.SaveSetting(section::SMTP, "SMTPPassword1", Scramble("pass"));
    }

    std::vector<std::string> Logged() {
        std::vector<std::string> messages;
        for (const auto& line : log.Window().Lines())
            messages.push_back(line.substr(20));  // past the time stamp
        return messages;
    }

    std::string Envelope() {
        // A message that was never delivered leaves no envelope file, and the result is then
        // empty.
        std::ifstream in(folder_ / "1.envelope");
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // These fields come before `application_` so they are initialized first, because
    // `QCoreApplication` keeps references to `argc` and `argv`.
    int argc_ = 1;
    char name_[16] = "mail_tls_test";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    // The log, transport and report hold references to the members above them, so these members
    // must stay declared in this order.
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    StopRequest stop;
    NetHelperMailTransport transport{
        VELLICORD_NET_PROGRAM, stop, std::chrono::seconds(10),
        [this] { return settings.GetSetting(section::Settings, "TrustedCAFile"); }};
    EmailReport report{settings, log, dialer, timer, transport, clock};

  private:
    fs::path folder_;
    std::string address_;
    int port_ = 0;
    testing::TestAuthority authority_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_P(MailTlsTest, AReportIsDeliveredToAServerOfATrustedAuthority) {
    StartServer();
    AddEntry();
    report.sendemail();
    EXPECT_THAT(Logged(),
                ElementsAre("Sending e-mail to admin@example.org", "Email sent succesfully!"));
    EXPECT_EQ(Envelope(), std::string("box@example.org\nadmin@example.org\n") +
                              (GetParam().logIn ? "True\n" : "False\n"));
}

TEST_P(MailTlsTest, AnUntrustedCertificateFailsInOneLineNamingTheReason) {
    // Without this setting, nothing vouches for the test authority, so the server's certificate
    // cannot be verified.
    settings.DeleteSetting(section::Settings, "TrustedCAFile");
    StartServer();
    AddEntry();
    report.sendemail();
    EXPECT_THAT(Logged(),
                ElementsAre("Sending e-mail to admin@example.org",
                            MatchesRegex("Email send failed: [^\r\n]*certificate[^\r\n]*")));
    EXPECT_EQ(Envelope(), "") << "nothing was delivered";
}

// The four values cover both ways of speaking TLS, each with and without log-in.
INSTANTIATE_TEST_SUITE_P(Servers, MailTlsTest,
                         ::testing::Values(TlsCase{"StartTlsWithLogIn", false, true},
                                           TlsCase{"StartTlsWithoutLogIn", false, false},
                                           TlsCase{"ImplicitTlsWithLogIn", true, true},
                                           TlsCase{"ImplicitTlsWithoutLogIn", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicord

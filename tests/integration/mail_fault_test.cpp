// Mail servers that break off in the middle of a message, met by the report
// the connected program sends through the real mail component.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "integration/wired_core.hpp"
#include "platform/needed_tool.hpp"
#include "platform/net_helper_mail_transport.hpp"
#include "platform/stop_request.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ServerProcess;
using testing::ServerScript;
using ::testing::StartsWith;

constexpr const char* kPython = "/usr/bin/python3";

class MailFaultTest : public ::testing::Test {
  protected:
    StopRequest stop;

    void SetUp() override {
        VELLICORD_NEED_TOOL(testing::PythonHasModule("aiosmtpd"),
                            "python3-aiosmtpd is not installed (scripts/install-deps.sh --test)");
        fakes.settings.Set("FirstRun", "0");
        fakes.settings.Set("LogToDisk", "0");
        fakes.settings.Set("SendEmail", "1");
        fakes.dialer.entryName = "DSL";
        fakes.dialer.dialResult = 0;
    }

    // A server that breaks off in `mode`; returns its port.
    int StartBroken(const std::string& mode) {
        const int port = ServerProcess::FreePort();
        servers_.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{kPython, ServerScript("broken_smtp_server.py"),
                                     std::to_string(port), folder_ / mode, mode}));
        EXPECT_TRUE(ServerProcess::WaitForPort(port)) << "the broken SMTP server did not start";
        return port;
    }

    int StartGood() {
        const int port = ServerProcess::FreePort();
        servers_.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
            kPython, ServerScript("smtpd_auth.py"), std::to_string(port), folder_.Path()}));
        EXPECT_TRUE(ServerProcess::WaitForPort(port)) << "the SMTP server did not start";
        return port;
    }

    void AddRecipient(int n, int port) {
        const std::string number = std::to_string(n);
        auto& settings = fakes.settings;
        settings.SaveSetting(section::SMTP, "SMTPTo" + number, "admin" + number + "@example.org");
        settings.SaveSetting(section::SMTP, "SMTPFrom" + number, "box@example.org");
        settings.SaveSetting(section::SMTP, "SMTPServer" + number, "127.0.0.1");
        settings.SaveSetting(section::SMTP, "SMTPPort" + number, std::to_string(port));
        settings.SaveSetting(section::SMTP, "SMTPUser" + number, "user");
        settings.SaveSetting(section::SMTP, "SMTPPassword" + number, Scramble("pass"));
    }

    // Seconds the stalling server waited before the client hung up.
    static std::optional<double> ClientLeftAfter(const std::string& record) {
        const std::string mark = "client left after ";
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = testing::ReadFile(record);
            if (const auto at = text.find(mark); at != std::string::npos)
                return std::stod(text.substr(at + mark.size()));
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    std::vector<std::string> Logged() const {
        std::vector<std::string> messages;
        for (const auto& line : core_->log.Window().Lines())
            messages.push_back(line.substr(20));
        return messages;
    }

    // The program, started on a down line, whose dial now connects.
    void StartAndConnect(testing::CorePorts ports) {
        core_ = std::make_unique<testing::WiredCore>(ports, "/logs");
        core_->form.Form_Load();
        fakes.dialer.RaiseConnect("10.0.0.2");
    }

    int argc_ = 1;
    char name_[16] = "mail_fault";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    testing::TempFolder folder_;
    testing::FakePorts fakes;
    std::unique_ptr<testing::WiredCore> core_;

  private:
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// Each recipient's server in turn: one closes the connection during the
// message, one falls silent during it, one falls silent after taking it, the
// last is a good one. Each outcome is logged as what it was, the next
// recipient is still mailed, and monitoring goes on.
TEST_F(MailFaultTest, ServersBreakingOffFailThatMailOnlyAndMonitoringGoesOn) {
    AddRecipient(1, StartBroken("close"));
    AddRecipient(2, StartBroken("stall"));
    AddRecipient(3, StartBroken("mute"));
    AddRecipient(4, StartGood());
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop, 2s);
    testing::CorePorts ports = fakes.Ports();
    ports.mail = &transport;
    const auto start = std::chrono::steady_clock::now();

    StartAndConnect(ports);

    const auto spent = std::chrono::steady_clock::now() - start;
    const auto logged = Logged();
    ASSERT_GE(logged.size(), 9u);
    const std::vector<std::string> mail(logged.end() - 8, logged.end());
    EXPECT_THAT(
        mail, ElementsAre("Sending e-mail to admin1@example.org", StartsWith("Email send failed: "),
                          "Sending e-mail to admin2@example.org",
                          AllOf(StartsWith("Email send failed: "),
                                AnyOf(HasSubstr("timeout"), HasSubstr("timed out"))),
                          "Sending e-mail to admin3@example.org", "Email sent succesfully!",
                          "Sending e-mail to admin4@example.org", "Email sent succesfully!"));
    // The broken servers had the message under way, or taken, when they broke off.
    EXPECT_EQ(testing::ReadFile(folder_ / "close"),
              "EHLO\nAUTH\nMAIL\nRCPT\nDATA\npart 64\nclosed\n");
    EXPECT_THAT(testing::ReadFile(folder_ / "stall"), HasSubstr("DATA\npart 64\nstalled\n"));
    EXPECT_EQ(testing::ReadFile(folder_ / "mute"), "EHLO\nAUTH\nMAIL\nRCPT\nDATA\nmessage\n");
    EXPECT_EQ(testing::ReadFile(folder_ / "1.envelope"),
              "box@example.org\nadmin4@example.org\nTrue\n");
    // The mail component itself let go of the silent server within the
    // limit, not only the wait for it.
    const auto left = ClientLeftAfter(folder_ / "stall");
    ASSERT_TRUE(left.has_value()) << testing::ReadFile(folder_ / "stall");
    EXPECT_LT(*left, 2 + 1);
    EXPECT_LT(spent, 2s + 2s + 10s) << "one silence costs at most the mail's limit";

    EXPECT_FALSE(core_->form.Unloaded());
    EXPECT_TRUE(fakes.timer.Enabled());
    EXPECT_FALSE(core_->view.paused);
    // The next tick watches the line as ever: a loss is re-dialled.
    fakes.settings.Set("KeepConnected", "1");
    fakes.dialer.RaiseDisconnect();
    fakes.dialer.state = connection_state::NoConnection;
    fakes.clock.AdvanceMinutes(1);
    const int dials = fakes.dialer.dials;
    core_->form.Timer_Timer();
    EXPECT_EQ(fakes.dialer.dials, dials + 1);
    EXPECT_EQ(Logged().back(), "Attempting to re-connect to DSL");
}

// A refusal whose text holds terminal controls and a NUL reaches the log as
// its readable text only, as a web server's reply does.
TEST_F(MailFaultTest, ControlCharactersOfARefusalNeverReachTheLog) {
    AddRecipient(1, StartBroken("garble"));
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop, 5s);
    testing::CorePorts ports = fakes.Ports();
    ports.mail = &transport;

    StartAndConnect(ports);

    const auto logged = Logged();
    ASSERT_FALSE(logged.empty());
    const std::string& failure = logged.back();
    EXPECT_THAT(failure, StartsWith("Email send failed: "));
    EXPECT_THAT(
        failure,
        HasSubstr("(server replied: 550 5.7.1 [31mRefused[0m by policy\tsee]0;owned help)"));
    for (const char c : failure) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || c == '\t') << "byte " << int{byte};
    }
}

}  // namespace
}  // namespace vellicord

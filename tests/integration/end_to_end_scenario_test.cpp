// The whole program against real components: the headless program dialling a
// real NetworkManager, with the update and version pages and a mail server
// with log-in on loopback, kept up through a lost link and through a host
// list that stops answering, until SIGTERM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/network_manager_environment.hpp"
#include "integration/program_run.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "platform/posix_file_system.hpp"
#include "settings/scrambler.hpp"
#include "settings/settings_store.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::EndsWith;
using testing::ExitedWith;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramHome;
using testing::ProgramRun;
using testing::ReadFile;
using testing::ServerProcess;
using testing::ServerScript;
using ::testing::StartsWith;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kAddress = "10.99.1.2";
constexpr const char* kPeer = "10.99.1.1";
constexpr const char* kDynDnsUser = "alice";
constexpr const char* kDynDnsPassword = "p&ss#w:rd";

class EndToEndScenarioTest : public testing::NetworkManagerEnvironmentTest {
  protected:
    // The loopback servers run inside the namespace, where the program runs.
    void StartServers() {
        records_ = home_ / "http-requests.tsv";
        mails_ = home_ / "mail";
        fs::create_directories(mails_);
        http_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            kPython, ServerScript("http_server.py"), "--port", std::to_string(httpPort_),
            "--record", records_, "--user", kDynDnsUser, "--password", kDynDnsPassword, "--version",
            "1.5"});
        smtp_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            kPython, ServerScript("smtpd_auth.py"), std::to_string(smtpPort_), mails_});
        ASSERT_TRUE(ServerProcess::WaitForPort(httpPort_)) << "the HTTP server did not start";
        ASSERT_TRUE(ServerProcess::WaitForPort(smtpPort_)) << "the SMTP server did not start";
    }

    // Every feature of a connection on: dial at start and keep the line up,
    // check the peer each minute and dial again when it stops answering, keep
    // one DynDNS record whose name points elsewhere, mail a report. Nothing
    // may restart the computer.
    void Configure() {
        const std::string base = "http://127.0.0.1:" + std::to_string(httpPort_);
        PosixFileSystem files;
        SettingsStore settings(files, home_ / "config/Vellicord/Vellicord.ini");
        settings.SaveTogether([&] {
            for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                     {"FirstRun", "0"},
                     {"PhoneEntry", "link-ok"},
                     {"Autodial", "1"},
                     {"KeepConnected", "1"},
                     {"RebootOn", "0"},
                     {"CurrentRebootCount", "0"},
                     {"CheckHost", "1"},
                     {"DNSHostlist", kPeer},
                     {"HostCheckTime", "1"},
                     {"Reconnect", "1"},
                     {"Reboot", "0"},
                     {"UpdateDtDNS", "1"},
                     {"SendEmail", "1"},
                     {"DynDNSUpdateURL", base},
                     {"VersionPageURL", base},
                 })
                settings.SaveSetting(section::Settings, key, value);
            for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                     {"Service1", "DynDNS"},
                     {"Host1", "localhost"},
                     {"User1", kDynDnsUser},
                     {"Password1", Scramble(kDynDnsPassword)}})
                settings.SaveSetting(section::DynamicDNS, key, value);
            for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                     {"SMTPTo1", "admin@example.org"},
                     {"SMTPFrom1", "box@example.org"},
                     {"SMTPServer1", "127.0.0.1"},
                     {"SMTPPort1", std::to_string(smtpPort_)},
                     {"SMTPUser1", "user"},
                     {"SMTPPassword1", Scramble("pass")}})
                settings.SaveSetting(section::SMTP, key, value);
        });
    }

    // The system bus is the test environment's, where its NetworkManager is.
    std::vector<std::string> Environment() const {
        std::vector<std::string> environment;
        for (const auto& variable : home_.Environment({"no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1"}))
            if (variable.rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) != 0)
                environment.push_back(variable);
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + Folder() +
                              "/system_bus_socket");
        return environment;
    }

    // The index of the first log message at or after `from` that starts with
    // `text`, once one is there.
    std::optional<std::size_t> WaitForMessage(const std::string& text, std::size_t from,
                                              std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            const auto messages = home_.LogMessages();
            for (std::size_t at = from; at < messages.size(); ++at) {
                if (messages[at].rfind(text, 0) == 0)
                    return at;
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // The log window as it stood when `message` was logged: at most the 14
    // lines before it, as the log file has them.
    std::string WindowBefore(const std::string& message) const {
        std::vector<std::string> lines;
        std::istringstream log(home_.Log());
        for (std::string line; std::getline(log, line) && line.find(message) == std::string::npos;)
            lines.push_back(line + "\n");
        std::string window;
        for (std::size_t at = lines.size() > 14 ? lines.size() - 14 : 0; at < lines.size(); ++at)
            window += lines[at];
        return window;
    }

    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        std::istringstream lines(ReadFile(records_));
        for (std::string line; std::getline(lines, line);)
            requests.push_back(line);
        return requests;
    }

    // The first mail, once the server has it whole.
    std::string FirstMail() const {
        const std::string path = mails_ + "/1.eml";
        for (int wait = 0; wait < 200 && !fs::exists(path); ++wait)
            std::this_thread::sleep_for(50ms);
        return ReadFile(path);
    }

    // Runs an `ip` command in the peer's namespace.
    bool Peer(const std::string& command) const {
        return Shell("ip -n " + PeerNamespace() + " " + command) == 0;
    }

    std::string Diagnosis(const ProgramRun& program) const {
        return "log:\n" + home_.Log() + "\nstandard error:\n" + program.Errors();
    }

    const ProgramHome home_;
    const int httpPort_ = ServerProcess::FreePort();
    const int smtpPort_ = ServerProcess::FreePort();
    std::string records_;
    std::string mails_;
    std::unique_ptr<ServerProcess> http_;
    std::unique_ptr<ServerProcess> smtp_;
};

TEST_F(EndToEndScenarioTest, KeepsTheLineUpThroughALostLinkAndSilentHostsUntilSigterm) {
    InNamespace([&] {
        ASSERT_NO_FATAL_FAILURE(StartServers());
        Configure();
        ProgramRun program({"--headless", "--dialer=networkmanager"}, Environment(),
                           home_ / "headless");
        const std::string connected = std::string("ADSL connection connected ") + kAddress;

        // Dialled at start; the connection's report, version check and, on
        // the first tick, host check and DynDNS update.
        const auto dialled = WaitForMessage("Attempting to connect to link-ok", 0, 20s);
        ASSERT_TRUE(dialled) << Diagnosis(program);
        const auto up = WaitForMessage(connected, *dialled, 20s);
        ASSERT_TRUE(up) << Diagnosis(program);
        ASSERT_TRUE(WaitForMessage("Version 1.5 of Vellicord available.", *up, 20s))
            << Diagnosis(program);
        ASSERT_TRUE(WaitForMessage("Email sent succesfully!", *up, 30s)) << Diagnosis(program);
        const auto updated = WaitForMessage("Dynamic DNS update success!", *up, 30s);
        ASSERT_TRUE(updated) << Diagnosis(program);

        const std::string mail = FirstMail();
        // Sender, recipient, and delivered after logging in.
        EXPECT_EQ(ReadFile(mails_ + "/1.envelope"), "box@example.org\nadmin@example.org\nTrue\n");
        const auto split = mail.find("\r\n\r\n");
        ASSERT_NE(split, std::string::npos) << mail;
        EXPECT_THAT(mail.substr(0, split + 2), HasSubstr("\r\nSubject: Vellicord v1.0\r\n"));
        const std::string body = mail.substr(split + 4);
        EXPECT_THAT(body, StartsWith("Vellicord connection to link-ok established at "));
        EXPECT_THAT(body, HasSubstr(") \r\n\r\nNew IP Address = " + std::string(kAddress) +
                                    "\r\n\r\nCurrent Log Window:\r\n"));
        EXPECT_THAT(body, EndsWith("Current Log Window:\r\n" +
                                   WindowBefore("Sending e-mail to admin@example.org")));
        EXPECT_THAT(body, HasSubstr(connected + "\r\n"));

        // The record names this connection's address, with the account's log-in.
        EXPECT_THAT(
            Requests(),
            Contains(AllOf(StartsWith("GET /nic/update?hostname=localhost&myip=" +
                                      std::string(kAddress) + " HTTP/1.1\t"),
                           EndsWith(std::string("\t") + kDynDnsUser + ":" + kDynDnsPassword))))
            << ReadFile(records_);
        EXPECT_THAT(home_.LogMessages(),
                    Contains(std::string("IP:") + kAddress + " - DNS:127.0.0.1"));
        // The peer answered the host check that ran on the same tick.
        EXPECT_THAT(home_.Log(), Not(HasSubstr("not responding!")));

        // The peer's end of the link goes away: the loss is seen, and once
        // the link is back the next tick dials again.
        ASSERT_TRUE(Peer("link set veth0p down"));
        const auto lost = WaitForMessage("ADSL connection disconnected", *updated, 20s);
        ASSERT_TRUE(lost) << Diagnosis(program);
        ASSERT_TRUE(Peer("link set veth0p up"));
        const auto redialled = WaitForMessage("Attempting to re-connect to link-ok", *lost, 20s);
        ASSERT_TRUE(redialled) << Diagnosis(program);
        const auto upAgain = WaitForMessage(connected, *redialled, 20s);
        ASSERT_TRUE(upAgain) << Diagnosis(program);

        // The peer stops answering: the next host check restarts the line.
        ASSERT_TRUE(Peer(std::string("addr del ") + kPeer + "/24 dev veth0p"));
        const auto restarting = WaitForMessage("Restarting connection. Attempt 0", *upAgain, 80s);
        ASSERT_TRUE(restarting) << Diagnosis(program);
        const auto beforeRestart = home_.LogMessages();
        EXPECT_EQ(beforeRestart[*restarting - 2], std::string(kPeer) + " not responding!");
        EXPECT_EQ(beforeRestart[*restarting - 1], "DNS Resolution failed. Attempt 0");
        const auto dialledAfterRestart =
            WaitForMessage("Attempting to re-connect to link-ok", *restarting, 30s);
        ASSERT_TRUE(dialledAfterRestart) << Diagnosis(program);
        ASSERT_TRUE(WaitForMessage(connected, *dialledAfterRestart, 20s)) << Diagnosis(program);

        program.Signal(SIGTERM);
        ASSERT_TRUE(ExitedWith(program.WaitForExit(15s), 0)) << Diagnosis(program);
        testing::ExpectStopLines(home_.LogMessages());
    });
}

}  // namespace
}  // namespace vellicord

/*
 * Tests the mail transport by running it against a loopback SMTP server script whose output files
 * show what arrived: one `<n>.eml` per message, one `<n>.envelope` per message, and `auth.log` for
 * log-ins. Each test gets its own temporary folder and at most one server process, and both are
 * dropped in `TearDown`. The cases cover an authenticated delivery with exact headers and body, a
 * body with a very long line, sending without log-in, a wrong password, STARTTLS with an untrusted
 * certificate, and servers that are down or silent. The last test runs the e-mail report over the
 * real transport while a Qt timer checks that the event loop kept turning.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "integration/server_process.hpp"
#include "integration/server_script.hpp"
#include "integration/silent_server.hpp"
#include "notify/email_report.hpp"
#include "platform/needed_tool.hpp"
#include "platform/net_helper_mail_transport.hpp"
#include "platform/stop_request.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::chrono_literals;
using testing::ServerProcess;
using testing::SilentServer;

constexpr const char* kPython = "/usr/bin/python3";

// Binary mode keeps the CRLF line ends of the received message as they are. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class MailTest : public ::testing::Test {
  protected:
    StopRequest stop;

    void SetUp() override {
        VELLICORD_NEED_TOOL(testing::PythonHasModule("aiosmtpd"),
                            "python3-aiosmtpd is not installed (scripts/install-deps.sh --test)");
        // `mkdtemp` replaces the trailing `XXXXXX` in place, so the pattern must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/vellicord-mail-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // The server process goes first, so it no longer writes into the folder while the folder
        // is being removed.
        server_.reset();
        // `folder_` is still empty when `SetUp` stops before `mkdtemp`, and then there is nothing
        // to remove.
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    // Starts the loopback server with `options`; returns its port.
    int StartServer(std::vector<std::string> options = {}) {
        // The port is picked before the server exists, and the same number is passed to the script
        // and to `WaitForPort`.
        const int port = ServerProcess::FreePort();
        std::vector<std::string> command = {kPython, testing::ServerScript("smtpd_auth.py"),
                                            std::to_string(port), folder_.string()};
        command.insert(command.end(), options.begin(), options.end());
        server_ = std::make_unique<ServerProcess>(command);
        // This is `EXPECT` rather than `ASSERT`, because a fatal gtest assertion cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(ServerProcess::WaitForPort(port)) << "the SMTP server did not start";
        return port;
    }

    MailMessage Message(int port, const std::string& user = "user",
                        const std::string& password = "pass") {
        MailMessage message;
        message.server = "127.0.0.1";
        message.port = port;
        message.from = "box@example.org";
        message.fromDisplayName = "Vellicord v1.0";
        message.to = "admin@example.org";
        message.subject = "Vellicord v1.0";
        // In SMTP, a line starting with a dot is doubled during DATA, and a lone "." line ends the
        // message. Without that doubling, the last line would cut the message short.
        message.body = "Vellicord connection to DSL established\r\n\r\n.a line with a dot\r\n.\r\n";
        message.user = user;
        message.password = password;
        return message;
    }

    std::string Received(int number) {
        // The tests read the first message of a run as number 1, so the server numbers messages
        // from 1.
        return ReadFile(folder_ / (std::to_string(number) + ".eml"));
    }
    std::string Envelope(int number) {
        // The expected envelope contents give its layout: sender, then recipient, then "True" or
        // "False" for whether the session logged in.
        return ReadFile(folder_ / (std::to_string(number) + ".envelope"));
    }
    std::string AuthLog() { return ReadFile(folder_ / "auth.log"); }

    // These fields are declared before `application_`, so they are initialized before it. That
    // matters because `QCoreApplication` keeps a reference to `argc` and to `argv`.
    int argc_ = 1;
    char name_[16] = "mail_test";
    char* argv_[1] = {name_};
    // The application object lets Qt timers and the event loop run during a test.
    QCoreApplication application_{argc_, argv_};
    fs::path folder_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(MailTest, AuthenticatedMessageArrivesWithExactSubjectAndBody) {
    const int port = StartServer();
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop);

    const auto failure = transport.Send(Message(port));

    ASSERT_FALSE(failure.has_value()) << *failure;
    EXPECT_THAT(AuthLog(), HasSubstr("login=user ok=True"));
    EXPECT_EQ(Envelope(1), "box@example.org\nadmin@example.org\nTrue\n");
    const std::string received = Received(1);
    // The first blank line, "\r\n\r\n", separates the headers from the body.
    const auto split = received.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos) << received;
    // Cutting at `split + 2` keeps the CRLF after the last header, so a `HasSubstr` check framed
    // by CRLFs on both sides also matches the last header. The first header has no CRLF before it,
    // which is why `Date` is checked with `StartsWith`.
    const std::string headers = received.substr(0, split + 2);
    EXPECT_THAT(headers, HasSubstr("\r\nSubject: Vellicord v1.0\r\n"));
    EXPECT_THAT(headers, HasSubstr("\r\nFrom: \"Vellicord v1.0\" <box@example.org>\r\n"));
    EXPECT_THAT(headers, HasSubstr("\r\nTo: <admin@example.org>\r\n"));
    EXPECT_THAT(headers, HasSubstr("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_THAT(headers, HasSubstr("\r\nMessage-ID: <"));
    EXPECT_THAT(headers, StartsWith("Date: "));
    // Lines starting with a dot, even a lone one, come through unharmed.
    EXPECT_EQ(received.substr(split + 4),
              "Vellicord connection to DSL established\r\n\r\n.a line with a dot\r\n.\r\n");
}

// The body of a received message as a mail reader decodes it, with its
// line ends as "\n".
std::string DecodedBody(const fs::path& message) {
    // Python's email package undoes whatever transfer encoding the transport chose, so the
    // comparison is made on content rather than on wire form.
    const std::string command =
        "/usr/bin/python3 -c 'import email, sys; "
        "sys.stdout.buffer.write(email.message_from_binary_file(open(sys.argv[1], \"rb\"))"
        ".get_payload(decode=True))' " +
        message.string();
    std::string body;
    // If `popen` fails, the body stays empty and the caller's comparison fails.
    if (FILE* reader = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, reader)) > 0;)
            body.append(buffer, count);
        pclose(reader);
    }
    return body;
}

// A log window line far beyond the 998 octets a mail line may hold, with
// "=", dots, blanks and UTF-8 at every offset, arrives as it was sent.
TEST_F(MailTest, ABodyWithAnOverlongLineArrivesUnchanged) {
    const int port = StartServer();
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop);
    std::string longLine;
    // Each chunk is 0 to 6 'a's followed by ".=é\t ", so chunks are 6 to 12 bytes long. For
    // example, i=0 adds 6 bytes and i=1 adds 7. This shifts each special character across offsets.
    // The loop stops once the line reaches 3000 bytes.
    for (int i = 0; longLine.size() < 3000; ++i)
        longLine += std::string(static_cast<std::size_t>(i % 7), 'a') + ".=\xc3\xa9\t ";
    MailMessage message = Message(port);
    message.body = "Current Log Window:\r\n" + longLine + "\r\n.\r\nlast line \r\n";

    const auto failure = transport.Send(message);

    ASSERT_FALSE(failure.has_value()) << *failure;
    EXPECT_EQ(DecodedBody(folder_ / "1.eml"),
              "Current Log Window:\n" + longLine + "\n.\nlast line \n");
    std::istringstream lines(Received(1));
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 998u + 1) << line;
}

TEST_F(MailTest, WithoutUserNameTheMessageGoesOutWithoutLogIn) {
    // `--open` runs the server without requiring a log-in. The empty user name then makes the
    // transport skip AUTH, so `auth.log` stays empty and the envelope ends in "False".
    const int port = StartServer({"--open"});
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop);

    const auto failure = transport.Send(Message(port, ""));

    ASSERT_FALSE(failure.has_value()) << *failure;
    EXPECT_EQ(AuthLog(), "");
    EXPECT_EQ(Envelope(1), "box@example.org\nadmin@example.org\nFalse\n");
}

TEST_F(MailTest, WrongPasswordIsExplainedWithTheServersReply) {
    const int port = StartServer();
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop);

    const auto failure = transport.Send(Message(port, "user", "wrong"));

    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, HasSubstr("(server replied: 535 "));
    // The server's reply is folded into one line, so the failure fits a single log entry.
    EXPECT_THAT(*failure, Not(HasSubstr("\n")));
    EXPECT_FALSE(fs::exists(folder_ / "1.eml"));
}

TEST_F(MailTest, ServerOfferingStartTlsGetsNoPasswordInClearText) {
    const fs::path key = folder_ / "key.pem";
    const fs::path certificate = folder_ / "cert.pem";
    const std::string makeCertificate =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " +
        key.string() + " -out " + certificate.string() + " 2>/dev/null";
    // A non-zero exit status from the shell command is treated as openssl being absent.
    VELLICORD_NEED_TOOL(std::system(makeCertificate.c_str()) == 0,
                        "openssl is not installed (scripts/install-deps.sh --test)");
    const int port = StartServer({"--tls", certificate.string(), key.string()});
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop);

    // The certificate is self-signed, so the upgraded connection is refused
    // before anything secret is sent.
    const auto failure = transport.Send(Message(port));

    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, HasSubstr("certificate"));
    EXPECT_EQ(AuthLog(), "");
    EXPECT_FALSE(fs::exists(folder_ / "1.eml"));
}

TEST_F(MailTest, ServerThatIsDownOrSilentFailsWithinTheLimit) {
    SilentServer silent;
    const auto limit = 2s;
    // The same transport and limit serve both cases in turn.
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop, limit);
    struct Case {
        int port;
        std::string explanation;
    };
    // The first port was picked as free and nothing binds it, so the connection is refused. The
    // silent server accepts the connection but never answers, so only the time limit ends that
    // attempt.
    for (const Case& c : {Case{ServerProcess::FreePort(), "Failed to connect to 127.0.0.1 port"},
                          Case{silent.Port(), "timed out"}}) {
        SCOPED_TRACE(c.explanation);
        const auto start = std::chrono::steady_clock::now();

        const auto failure = transport.Send(Message(c.port));

        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(failure.has_value());
        EXPECT_THAT(*failure, HasSubstr(c.explanation));
        // The 3 s on top of the limit leaves room for starting the helper program.
        EXPECT_LT(elapsed, limit + 3s);
    }
}

// The report over the real component: a recipient whose server never
// answers does not stop the next one from being mailed.
TEST_F(MailTest, ReportGoesOnToTheNextRecipientAfterAFailure) {
    const int port = StartServer();
    SilentServer silent;
    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    fakes::FakeClock clock;
    // The log writes to "/logs" in the in-memory file system.
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop, 2s);
    EmailReport report{settings, log, dialer, timer, transport, clock};
    dialer.entryName = "DSL";
    dialer.ipAddress = "10.0.0.2";
    const auto addEntry = [&](int n, int entryPort) {
        const std::string number = std::to_string(n);
        settings.SaveSetting(section::SMTP, "SMTPTo" + number, "admin" + number + "@example.org");
        settings.SaveSetting(section::SMTP, "SMTPFrom" + number, "box@example.org");
        settings.SaveSetting(section::SMTP, "SMTPServer" + number, "127.0.0.1");
        settings.SaveSetting(section::SMTP, "SMTPPort" + number, std::to_string(entryPort));
        settings.SaveSetting(section::SMTP, "SMTPUser" + number, "user");
        settings.SaveSetting(section::SMTP, "SMTPPassword" + number, Scramble("pass"));
    };
    // Recipient 1 is the silent server, so recipient 2's message is the first one the real server
    // stores, as number 1.
    addEntry(1, silent.Port());
    addEntry(2, port);
    int ticks = 0;
    QTimer ticker;
    // The ticker counts 50 ms ticks while `sendemail` runs. More than 5 ticks means the event loop
    // ran for at least 250 ms of the send, which the silent recipient's 2 s limit makes room for.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);

    report.sendemail();

    const auto& lines = log.Window().Lines();
    // Each recipient adds two lines: one for the attempt and one for its outcome.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr("Sending e-mail to admin1@example.org"));
    EXPECT_THAT(lines[1], HasSubstr("Email send failed: "));
    EXPECT_THAT(lines[2], HasSubstr("Sending e-mail to admin2@example.org"));
    EXPECT_THAT(lines[3], HasSubstr("Email sent succesfully!"));
    EXPECT_EQ(Envelope(1), "box@example.org\nadmin2@example.org\nTrue\n");
    // The second message carries the log window, so it already contains the first recipient's
    // failure.
    EXPECT_THAT(Received(1), HasSubstr("Email send failed: "));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_GT(ticks, 5) << "the event loop stood still while the mail was sent";
}

}  // namespace
}  // namespace vellicord

/*
 * Tests how EmailReport mails a report to each SMTP entry kept in settings and logs the outcome of
 * every send. It runs with in-memory settings and files, a fixed clock, and a recording dialer,
 * timer and mail transport. The report reads the numbered entries, the dialer's name and address
 * and the current log window, hands one message per entry to the transport, then logs the result.
 * Tests set transport.outcomes or duringSend before calling sendemail, so they can fail a send or
 * act in the middle of one. A fatal error shows up only through the log's unload request, which
 * here just increments a counter.
 */
#include "notify/email_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.hpp"
#include "fakes/fake_dialer.hpp"
#include "fakes/fake_mail_transport.hpp"
#include "fakes/fake_monitor_timer.hpp"
#include "fakes/memory_file_system.hpp"
#include "fakes/memory_settings.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class EmailReportTest : public ::testing::Test {
  protected:
    // Counting unload requests, instead of ending anything, lets the fatal-error test see that the
    // program would have stopped. The dialer's name and address feed the first lines of the body.
    // The timer starts enabled so that tests switching it off can see it change.
    EmailReportTest() {
        log.SetUnloadRequest([this] { ++unloads; });
        dialer.entryName = "DSL Home";
        dialer.ipAddress = "81.2.69.160";
        timer.SetEnabled(true);
    }

    // Writes entry n as keys ending in n; for n = 2 this gives SMTPTo2 and the server "mail2", so
    // each sent message can be traced to its entry. The password is stored through Scramble, yet
    // the transport is expected to get it plain, so the report reverses the scramble. User and
    // password default to empty for entries without a log-in.
    void AddEntry(int n, const std::string& to, const std::string& port = "25",
                  const std::string& user = "", const std::string& password = "") {
        const auto key = [n](const char* field) { return field + std::to_string(n); };
        settings.SaveSetting(section::SMTP, key("SMTPTo"), to);
        settings.SaveSetting(section::SMTP, key("SMTPFrom"), "box@example.org");
        settings.SaveSetting(section::SMTP, key("SMTPServer"), "mail" + std::to_string(n));
        settings.SaveSetting(section::SMTP, key("SMTPPort"), port);
        settings.SaveSetting(section::SMTP, key("SMTPUser"), user);
        settings.SaveSetting(section::SMTP, key("SMTPPassword"), Scramble(password));
    }

    // Copies the window's lines into a vector so that gmock matchers can compare them as a whole.
    std::vector<std::string> Window() {
        const auto& lines = log.Window().Lines();
        return {lines.begin(), lines.end()};
    }

    fakes::MemorySettings settings;
    fakes::MemoryFileSystem files;
    // The fixed moment makes every stamp read "05/12/26 (20:41:18)" and names the day file
    // VLK20261205.log.
    fakes::FakeClock clock{MakeLocalTime(2026, 12, 5, 20, 41, 18)};
    // Members are built in declaration order, so the log and the report take references to objects
    // that are already constructed above them.
    EventLog log{settings, files, clock, "/logs"};
    fakes::FakeDialer dialer;
    fakes::FakeMonitorTimer timer;
    fakes::FakeMailTransport transport;
    EmailReport report{settings, log, dialer, timer, transport, clock};
    int unloads = 0;
};

TEST_F(EmailReportTest, EachEntryIsMailedWithItsOwnFieldsAndTheOutcomeIsLogged) {
    AddEntry(1, "first@example.org", "587", "alice", "s3cret\xe9");
    AddEntry(2, "second@example.org", "2525");
    // One outcome is used per send, in order: a string is logged after "Email send failed: ", and
    // nullopt counts as a success.
    transport.outcomes = {"535 Authentication failed", std::nullopt};

    report.sendemail();

    // Each entry's "Sending" line comes before its outcome, and the first entry's failure does not
    // stop the second entry from being sent.
    EXPECT_THAT(Window(), ElementsAre("05/12/26 (20:41:18) Sending e-mail to first@example.org",
                                      "05/12/26 (20:41:18) Email send failed: 535 Authentication "
                                      "failed",
                                      "05/12/26 (20:41:18) Sending e-mail to second@example.org",
                                      "05/12/26 (20:41:18) Email sent succesfully!"));
    ASSERT_EQ(transport.sent.size(), 2u);
    const MailMessage& first = transport.sent[0];
    EXPECT_EQ(first.to, "first@example.org");
    EXPECT_EQ(first.from, "box@example.org");
    EXPECT_EQ(first.fromDisplayName, "Vellicord v1.0");
    EXPECT_EQ(first.server, "mail1");
    EXPECT_EQ(first.port, 587);
    EXPECT_EQ(first.user, "alice");
    // The password with its non-ASCII byte must come through the scramble round trip byte for
    // byte.
    EXPECT_EQ(first.password, "s3cret\xe9");
    EXPECT_EQ(first.subject, "Vellicord v1.0");
    // The second entry has no user name: nothing of the first log-in goes to its server.
    const MailMessage& second = transport.sent[1];
    EXPECT_EQ(second.server, "mail2");
    EXPECT_EQ(second.port, 2525);
    EXPECT_EQ(second.user, "");
    EXPECT_EQ(second.password, "");
    // A failed send is only logged, so no unload was requested.
    EXPECT_EQ(unloads, 0);
}

TEST_F(EmailReportTest, BodyIsComposedAfreshWithTheLogWindowOfItsMoment) {
    log.Log("ADSL connection connected 81.2.69.160");
    AddEntry(1, "first@example.org");
    AddEntry(2, "second@example.org");
    // Each send moves the clock 3 s forward, so the second body reads 20:41:21 in its heading and
    // in the first send's success line. This shows each body is built when its own send starts.
    transport.duringSend = [&] { clock.AdvanceSeconds(3); };

    report.sendemail();

    ASSERT_EQ(transport.sent.size(), 2u);
    // The window in the first body lacks that entry's own "Sending" line, so the body is composed
    // before that line is logged. Every line ends in CRLF, and the heading keeps a space before
    // its CRLF.
    EXPECT_EQ(transport.sent[0].body,
              "Vellicord connection to DSL Home established at 05/12/26 (20:41:18) \r\n"
              "\r\n"
              "New IP Address = 81.2.69.160\r\n"
              "\r\n"
              "Current Log Window:\r\n"
              "05/12/26 (20:41:18) ADSL connection connected 81.2.69.160\r\n");
    EXPECT_EQ(transport.sent[1].body,
              "Vellicord connection to DSL Home established at 05/12/26 (20:41:21) \r\n"
              "\r\n"
              "New IP Address = 81.2.69.160\r\n"
              "\r\n"
              "Current Log Window:\r\n"
              "05/12/26 (20:41:18) ADSL connection connected 81.2.69.160\r\n"
              "05/12/26 (20:41:18) Sending e-mail to first@example.org\r\n"
              "05/12/26 (20:41:21) Email sent succesfully!\r\n");
}

TEST_F(EmailReportTest, FullLogWindowGoesIntoTheBodyOldestFirst) {
    for (int i = 1; i <= 15; ++i)
        log.Log("line " + std::to_string(i));
    AddEntry(1, "first@example.org");

    report.sendemail();

    ASSERT_EQ(transport.sent.size(), 1u);
    const std::string& body = transport.sent[0].body;
    EXPECT_THAT(body, Not(HasSubstr("line 1\r\n")));
    EXPECT_THAT(body, HasSubstr("Current Log Window:\r\n05/12/26 (20:41:18) line 2\r\n"));
    EXPECT_THAT(body, ::testing::EndsWith("05/12/26 (20:41:18) line 15\r\n"));
}

TEST_F(EmailReportTest, TimerIsOffWhileSendingAndOnAfterwardsEvenWhenItWasOff) {
    AddEntry(1, "first@example.org");
    timer.SetEnabled(false);  // monitoring paused
    bool enabledDuringSend = true;
    // Reads the timer inside the send to show it is disabled while the transport runs.
    transport.duringSend = [&] { enabledDuringSend = timer.Enabled(); };

    report.sendemail();

    EXPECT_FALSE(enabledDuringSend);
    // Afterwards the timer is on, even though it was off before the call.
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(EmailReportTest, EmptyListLogsNothingAndSwitchesTheTimerOn) {
    timer.SetEnabled(false);
    AddEntry(2, "after-a-gap@example.org");  // entry 1 is missing, so the list is empty

    // With no entries, nothing reaches the window, not even a heading, and the timer still ends up
    // enabled.
    report.sendemail();

    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(Window().empty());
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(EmailReportTest, PortThatIsNotANumberEndsTheProgramThroughFatalError) {
    struct Case {
        std::string port;
        std::string line;
    };
    // An empty or non-numeric port gives error 13, "Type mismatch". A number past the port's range
    // gives error 6, "Overflow". Both carry the label SendEmail.
    for (const Case& c :
         {Case{"", "SendEmail:13 Type mismatch"}, Case{"smtp", "SendEmail:13 Type mismatch"},
          Case{"99999999999", "SendEmail:6 Overflow"}}) {
        SCOPED_TRACE(c.port);
        // The day file and the unload count are reset for each case, so each expectation sees only
        // its own error line.
        files.Files().clear();
        unloads = 0;
        AddEntry(1, "first@example.org", c.port);

        report.sendemail();

        EXPECT_TRUE(transport.sent.empty());
        EXPECT_EQ(unloads, 1);
        // The fatal line goes to the day file named by the clock's date, one unload is requested,
        // and nothing is sent.
        EXPECT_EQ(files.Files()["/logs/VLK20261205.log"], "05/12/26 (20:41:18) " + c.line + "\r\n");
    }
}

}  // namespace
}  // namespace vellicord

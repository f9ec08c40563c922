// The real program's options and settings commands, without a display and
// without a running copy: each answers and leaves at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integration/program_run.hpp"
#include "platform/dialer_choice.hpp"
#include "platform/needed_tool.hpp"
#include "platform/network_manager_dialer.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramRun;

// Each test gets its own ProgramHome, so settings, journal and log never leak from one test into
// another.
class CommandLineTest : public ::testing::Test {
  protected:
    struct Result {
        bool exited;
        std::string output;
        std::string errors;
    };

    // Standard input defaults to /dev/null, so --set-password sees an empty input unless a file is
    // given.
    Result Run(const std::vector<std::string>& arguments, int exitCode,
               const std::string& input = "/dev/null") {
        // TZ=UTC makes the program print local times with the +00:00 offset used by the journals
        // written here. The program runs in the home's "run" folder.
        ProgramRun run(arguments, home.Environment({"TZ=UTC"}), home / "run", input);
        // exited is true only when the program ended within 10 s and with exactly exitCode.
        const bool exited = ExitedWith(run.WaitForExit(10s), exitCode);
        return {exited, run.Output(), run.Errors()};
    }
    std::string Settings() const {
        return testing::ReadFile(home / "config/Vellicord/Vellicord.ini");
    }

    testing::ProgramHome home;
};

// Every case must end with code 2, print nothing on standard output, and write one error line that
// starts with the expected text. Afterwards the settings file must be byte for byte the same and
// the log still empty.
TEST_F(CommandLineTest, RefusesWhatMakesNoSenseWithExitCodeTwoAndTouchesNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--bogus"}, "Unknown option '--bogus' (see vellicord --help)\n"},
        {{"-x"}, "Unknown option '-x' (see vellicord --help)\n"},
        {{"now"}, "Unexpected argument 'now' (see vellicord --help)\n"},
        {{"--headless=yes"}, "Option --headless takes no value (see vellicord --help)\n"},
        {{"--get"}, "Option --get needs a value (see vellicord --help)\n"},
        {{"--dialer", "modem", "--headless"},
         "Unknown dialer 'modem': use --dialer=networkmanager or --dialer=simulated (see "
         "vellicord --help)\n"},
        {{"--list", "--headless"}, "Use only one of --headless, --phonebook, --get, --set"},
        {{"--set-password", "SMTP/SMTPPassword1", "--set-password", "SMTP/SMTPPassword2"},
         "Use only one of"},
        {{"--set", "Bogus/Key=1"},
         "Unknown section 'Bogus': use Settings, DynamicDNS, SMTP or TimeExclusion\n"},
        {{"--set", "Settings/FirstRun"},
         "Missing '=' in 'Settings/FirstRun': use SECTION/KEY=VALUE\n"},
        {{"--set=Settings/=1"}, "Missing key in 'Settings/'\n"},
        {{"--set", "Settings/Autodial=0", "--set", "DynamicDNS/Password1=x"},
         "DynamicDNS/Password1 holds a password"},
        {{"--get", "Settings"}, "Expected SECTION/KEY, not 'Settings'\n"},
        {{"--set-password", "Settings/PhoneEntry"}, "Settings/PhoneEntry is not a password"},
        {{"--days", "7"}, "--days and --csv go with --history"},
        {{"--history", "--days", "0"}, "Option --days needs a number of days from 1 to 100000"},
        {{"--history", "--days=7x"}, "Option --days needs a number of days"},
        {{"--history", "--csv=yes"}, "Option --csv takes no value"},
    };
    const std::string before = Settings();
    for (const Case& c : cases) {
        // The first and last arguments together tell the cases apart in a failure report.
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const Result result = Run(c.arguments, 2);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.output, "");
        // rfind(text, 0) == 0 is a prefix test, so cases that give only the start of a message
        // still match.
        EXPECT_EQ(result.errors.rfind(c.error, 0), 0u) << result.errors;
        // Exactly one newline means the error is a single line, with no usage text after it.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
    }
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(home.Log(), "");
}

TEST_F(CommandLineTest, SetsAndGetsValuesExactlyAndListsThemWithPasswordsHidden) {
    const std::string odd = " two  spaces, a \\ and \xc3\xa9 ";
    // Three cases at once: a value with edge spaces, double spaces, a backslash and UTF-8; a
    // lowercase section name; and a value that contains '=' after the first one. The last --set
    // stores an empty value.
    Result result = Run({"--set", "settings/NetSendDestination=" + odd, "--set=SMTP/SMTPTo1=a=b@c",
                         "--set", "TimeExclusion/Day1="},
                        0);
    EXPECT_TRUE(result.exited) << result.errors;
    EXPECT_EQ(result.output + result.errors, "");

    // Section and key names are found regardless of case. Each --get prints its value on a line of
    // its own, so the empty value gives an empty line.
    result = Run({"--get", "Settings/NetSendDestination", "--get", "smtp/smtpto1", "--get",
                  "TimeExclusion/Day1"},
                 0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, odd + "\na=b@c\n\n");

    // A key that is not stored exits with 1 and names the settings file it looked in.
    result = Run({"--get", "Settings/Reboot"}, 1);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "No setting Settings/Reboot in " + (home / "config/Vellicord/Vellicord.ini") + "\n");

    std::ofstream(home / "password") << "s3cr\xe9t word\n";
    // The password comes from standard input; the file's trailing newline is not part of it.
    result = Run({"--set-password", "DynamicDNS/Password1"}, 0, home / "password");
    EXPECT_TRUE(result.exited) << result.errors;
    result = Run({"--get", "DynamicDNS/Password1"}, 0);
    EXPECT_EQ(result.output, Scramble("s3cr\xe9t word") + "\n");
    // Scramble is its own inverse: scrambling the printed value again gives back the typed
    // password.
    EXPECT_EQ(Scramble(result.output.substr(0, result.output.size() - 1)), "s3cr\xe9t word");

    // With /dev/null as input there is no password. The run fails with 1 and leaves the stored
    // value alone.
    result = Run({"--set-password", "SMTP/SMTPPassword1"}, 1);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.errors, "No password given on standard input; nothing was stored\n");

    result = Run({"--list"}, 0);
    EXPECT_TRUE(result.exited);
    // --list escapes the leading and trailing spaces as \x20 and doubles the backslash, while
    // inner spaces stay as they are. Passwords show only as asterisks.
    EXPECT_NE(result.output.find("Settings/NetSendDestination=\\x20two  spaces, a \\\\ and "
                                 "\xc3\xa9\\x20\nSMTP/SMTPTo1=a=b@c\nTimeExclusion/Day1=\n"
                                 "DynamicDNS/Password1=********\n"),
              std::string::npos)
        << result.output;
    // The list starts with the two Settings keys that the home's settings file already holds.
    EXPECT_EQ(result.output.rfind("Settings/FirstRun=0\nSettings/PhoneEntry=Simulated DSL\n", 0),
              0u);
}

TEST_F(CommandLineTest, PrintsTheHistoryOfTheJournalAndRefusesANewerOne) {
    const std::string journal = home / "state/Vellicord/connection.journal";
    std::filesystem::create_directories(home / "state/Vellicord");
    // The journal spans 08:00 to 08:25, and the line is lost from 08:15 to 08:20. That gives 20
    // minutes up and 5 down, so 20/25 = 80.00 % availability.
    std::ofstream(journal) << "Vellicord connection journal 1\n"
                           << "2026-12-12T08:00:00+00:00 started Vellicord v1.0\n"
                           << "2026-12-12T08:00:00+00:00 up 10.0.0.2\n"
                           << "2026-12-12T08:10:00+00:00 alive\n"
                           << "2026-12-12T08:15:00+00:00 lost\n"
                           << "2026-12-12T08:20:00+00:00 up 10.0.0.3\n"
                           << "2026-12-12T08:25:00+00:00 stopped shutdown\n";
    Result result = Run({"--history", "--days", "all"}, 0);
    EXPECT_TRUE(result.exited);
    EXPECT_NE(result.output.find("2026-12-12  0:20:00    0:05:00"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("All days: availability 80.00 %, 1 outage, longest 0:05:00"),
              std::string::npos)
        << result.output;
    result = Run({"--history", "--csv", "--days=all"}, 0);
    // The CSV outage row holds the day, the start and end stamps, empty fields, 300 seconds and
    // "yes".
    EXPECT_NE(result.output.find("\noutage,2026-12-12,2026-12-12T08:15:00+00:00,"
                                 "2026-12-12T08:20:00+00:00,,,,,,,300,yes\n"),
              std::string::npos)
        << result.output;

    const std::string newer = "Vellicord connection journal 2\nwhatever comes next\n";
    std::ofstream(journal) << newer;
    // A journal of version 2 makes --history fail with 1 and print nothing. Reading it must not
    // rewrite the file.
    result = Run({"--history"}, 1);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errors.find("written by a newer Vellicord"), std::string::npos);
    EXPECT_EQ(testing::ReadFile(journal), newer);
}

TEST_F(CommandLineTest, PrintsThePhoneBookOfTheChosenDialer) {
    // --dialer=simulated lists the simulated line's two entries and reports the choice on standard
    // error.
    const Result result = Run({"--phonebook", "--dialer=simulated"}, 0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, "Simulated DSL\nSimulated Fibre\n");
    EXPECT_EQ(result.errors, "Using the simulated line: chosen with --dialer=simulated\n");
}

// Without --dialer NetworkManager is the dialer wherever it is installed,
// even with no bus to reach it: the list is empty and says why.
TEST_F(CommandLineTest, APhoneBookOfNetworkManagerNotRunningIsEmptyAndSaysWhy) {
    // The test is skipped where NetworkManager is not installed.
    VELLICORD_NEED_TOOL(NetworkManagerInstalled(QDBusConnection(QStringLiteral("no bus"))),
                        "NetworkManager (scripts/install-deps.sh --test installs it)");
    const Result result = Run({"--phonebook"}, 0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, "");
    // The error is the dialer's own not-running text plus a newline.
    EXPECT_EQ(result.errors, std::string(NetworkManagerDialer::kNotRunning) + "\n");
}

}  // namespace
}  // namespace vellicord

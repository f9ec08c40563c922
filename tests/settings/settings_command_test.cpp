/*
 * Tests SettingsCommand's Set, Get, SetPassword and List against a SettingsStore over an in-memory
 * file system, checking the returned code, what reaches the out and errors streams, and the file
 * text left behind. Each call builds a fresh command from the fixture, but the store, file and
 * streams persist within a test, so earlier output stays unless a test resets it. The tests show
 * Set validating every assignment before writing any of them, and section and key names matching
 * without regard to case. They also show password keys accepted only through SetPassword and
 * stored scrambled, and List masking those values.
 */
#include "settings/settings_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fakes/memory_file_system.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {
namespace {

using namespace std::string_literals;

constexpr const char* kFile = "/home/u/.config/Vellicord/Vellicord.ini";

class SettingsCommandTest : public ::testing::Test {
  protected:
    // A new command per call is cheap because it only refers to the fixture's store and streams,
    // so commands made at different points of a test see the same file and append to the same
    // output.
    SettingsCommand Command() { return SettingsCommand(store, out, errors); }
    std::string File() { return files.Files()[kFile]; }

    fakes::MemoryFileSystem files;
    // Declared after files so the file system exists before the store that holds it is built.
    SettingsStore store{files, kFile};
    std::ostringstream out;
    std::ostringstream errors;
};

TEST_F(SettingsCommandTest, SetsSeveralValuesTogetherAndGetsEachBackByteForByte) {
    // The comment line and the existing FirstRun show that Set edits the file in place: the
    // comment must survive and FirstRun must be rewritten, not added a second time.
    files.Files()[kFile] = "; kept\n[Settings]\nFirstRun=1\n";
    // Holds a leading and trailing space, a backslash, a tab, a control byte, a non-ASCII
    // character, an '=' and a high byte, so the round trip proves values come back unchanged.
    const std::string odd = " C:\\data\t\x01 é=x \xff";
    // Only the first '=' separates key from value: "SMTP/SMTPTo1=a=b@c" stores "a=b@c", and
    // "DynamicDNS/Host1=" stores an empty value rather than being refused.
    EXPECT_EQ(Command().Set({"Settings/FirstRun=0", "settings/PhoneEntry=My DSL",
                             "SMTP/SMTPTo1=a=b@c", "TimeExclusion/Day1=" + odd,
                             "DynamicDNS/Host1=", "DynamicDNS/Server1=dyn.example.org:8443"}),
              kCommandDone);
    EXPECT_EQ(errors.str(), "");
    // rfind with position 0 is a prefix test: the file must begin with the kept comment, then
    // FirstRun rewritten to 0, then PhoneEntry placed in the same section.
    EXPECT_EQ(File().rfind("; kept\n[Settings]\nFirstRun=0\nPhoneEntry=My DSL\n", 0), 0u) << File();

    // Another store on the same file, as a running program would have.
    SettingsStore running(files, kFile);
    EXPECT_EQ(running.GetSetting(section::Settings, "FirstRun"), "0");

    // "SETTINGS/phoneentry" and "DynamicDNS/server1" differ in case from what Set wrote and must
    // still find those values.
    EXPECT_EQ(Command().Get({"SETTINGS/phoneentry", "SMTP/SMTPTo1", "TimeExclusion/Day1",
                             "DynamicDNS/Host1", "DynamicDNS/server1"}),
              kCommandDone);
    // Each value ends with one newline, so the empty Host1 value shows up as the second of the two
    // newlines before the server.
    EXPECT_EQ(out.str(), "My DSL\na=b@c\n" + odd + "\n\ndyn.example.org:8443\n");
}

TEST_F(SettingsCommandTest, RefusesBadInputWithOneLineAndWritesNothing) {
    struct Case {
        std::vector<std::string> assignments;
        std::string error;
    };
    // Each expected error is only the start of the message, so the test can fix the opening
    // wording while the rest of the line is left free.
    const Case cases[] = {
        {{"Options/FirstRun=0"},
         "Unknown section 'Options': use Settings, DynamicDNS, SMTP or TimeExclusion"},
        {{"Settings/FirstRun"}, "Missing '=' in 'Settings/FirstRun': use SECTION/KEY=VALUE"},
        {{"FirstRun=0"}, "Expected SECTION/KEY, not 'FirstRun'"},
        {{"Settings/=0"}, "Missing key in 'Settings/'"},
        {{"Settings/[Key]=0"}, "A setting cannot be named '[Key]'"},
        {{"Settings/ Key=0"}, "A setting cannot be named ' Key'"},
        {{"DynamicDNS/password2=x"},
         "DynamicDNS/password2 holds a password, which is stored scrambled: use --set-password "
         "DynamicDNS/password2"},
        // One bad assignment keeps the good ones before it from being written.
        {{"Settings/Autodial=1", "Smtp/SMTPPassword1=x"}, "SMTP/SMTPPassword1 holds a password"},
    };
    files.Files()[kFile] = "[Settings]\nFirstRun=1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.back());
        // Clearing the stream lets each case check only its own message.
        errors.str("");
        EXPECT_EQ(Command().Set(c.assignments), kCommandBadInput);
        const std::string error = errors.str();
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // Exactly one newline means every refusal is reported as a single line.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
        EXPECT_EQ(File(), "[Settings]\nFirstRun=1\n");
    }
    errors.str("");
    // The bare "Settings" makes the whole Get fail before anything is printed, so the valid first
    // key produces no output either.
    EXPECT_EQ(Command().Get({"Settings/FirstRun", "Settings"}), kCommandBadInput);
    EXPECT_EQ(out.str(), "");
}

TEST_F(SettingsCommandTest, GetTellsAMissingKeyFromAnEmptyValue) {
    files.Files()[kFile] = "[Settings]\nPhoneEntry=\n";
    EXPECT_EQ(Command().Get({"Settings/PhoneEntry"}), kCommandDone);
    // A key that exists with an empty value prints an empty line and counts as done.
    EXPECT_EQ(out.str(), "\n");
    // An absent key is a failure rather than bad input, and the message names the file that was
    // searched.
    EXPECT_EQ(Command().Get({"Settings/Autodial"}), kCommandFailed);
    EXPECT_EQ(errors.str(), "No setting Settings/Autodial in "s + kFile + "\n");
}

TEST_F(SettingsCommandTest, StoresAPasswordScrambledOnlyUnderAPasswordKey) {
    const std::string typed = "p\xe4ss w\\rd";
    // The lowercase "smtp" section is accepted, and the password comes from the callable, not from
    // the command line.
    EXPECT_EQ(Command().SetPassword("smtp/SMTPPassword1", [&] { return typed; }), kCommandDone);
    SettingsStore running(files, kFile);
    const std::string stored = running.GetSetting(section::SMTP, "SMTPPassword1");
    EXPECT_NE(stored, typed);
    EXPECT_EQ(stored, Scramble(typed));
    // Scramble applied twice gives back the input, so the one function both hides and recovers a
    // password.
    EXPECT_EQ(Scramble(stored), typed);
    EXPECT_EQ(Command().Get({"SMTP/SMTPPassword1"}), kCommandDone);
    // Get prints the stored, scrambled text, not the typed password.
    EXPECT_EQ(out.str(), stored + "\n");

    const std::string before = File();
    bool asked = false;
    const auto source = [&]() -> std::optional<std::string> {
        asked = true;
        return "secret";
    };
    EXPECT_EQ(Command().SetPassword("Settings/PhoneEntry", source), kCommandBadInput);
    EXPECT_EQ(Command().SetPassword("Mail/SMTPPassword1", source), kCommandBadInput);
    // A key that is not a password, or an unknown section, is refused before the source is called,
    // so nothing is ever asked for.
    EXPECT_FALSE(asked);
    // A source that yields nothing is a failure rather than bad input, and the file stays exactly
    // as it was.
    EXPECT_EQ(Command().SetPassword("DynamicDNS/Password1", [] { return std::nullopt; }),
              kCommandFailed);
    EXPECT_EQ(File(), before);
}

TEST_F(SettingsCommandTest, ListsTheFourSectionsOneLineEachWithPasswordsHidden) {
    // The [Other] section is skipped, the lowercase [smtp] is listed as SMTP, and the escaped text
    // in NetSendDestination is printed as stored. The binary and the empty password both show as
    // the same eight asterisks.
    files.Files()[kFile] =
        "[Settings]\nFirstRun=0\nNetSendDestination=a\\x0Ab\n[Other]\nKey=1\n"
        "[DynamicDNS]\nService1=DtDNS\nPassword1=\x01\x02\nServer1=https://dyn.example.org\n"
        "[smtp]\nSMTPPassword1=\n"
        "[TimeExclusion]\nDay1=Monday\n";
    EXPECT_EQ(Command().List(), kCommandDone);
    EXPECT_EQ(out.str(),
              "Settings/FirstRun=0\nSettings/NetSendDestination=a\\x0Ab\n"
              "DynamicDNS/Service1=DtDNS\nDynamicDNS/Password1=********\n"
              "DynamicDNS/Server1=https://dyn.example.org\n"
              "SMTP/SMTPPassword1=********\nTimeExclusion/Day1=Monday\n");
}

TEST_F(SettingsCommandTest, ReportsAStoreThatCannotBeWritten) {
    // Writes to the settings file fail from here on, so Set reports a failure with a one-line
    // message naming the file.
    files.BreakWrites(kFile);
    EXPECT_EQ(Command().Set({"Settings/FirstRun=0"}), kCommandFailed);
    EXPECT_EQ(errors.str(), "Cannot use the settings in "s + kFile + ": " + kFile + "\n");
}

}  // namespace
}  // namespace vellicord

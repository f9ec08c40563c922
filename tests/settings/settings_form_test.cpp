/*
 * Tests ReadSettingsForm, WriteSettingsForm, FormRefusal and SmtpPortRefusal over in-memory
 * settings fakes, one of which records every save and delete as text. Reading turns stored strings
 * into the form's switches, slider numbers, text fields and lists. A missing or unusable value
 * shows as a default or the nearest allowed number, and reading never writes back. Writing saves
 * the keys in one fixed order inside a single SaveTogether group, and an empty list turns its
 * switch off. The refusal functions reject text fields that must hold whole numbers in a range.
 */
#include "settings/settings_form.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/recording_settings.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ReadSettingsForm, AnEmptyStoreGivesTheDialogsDefaults) {
    fakes::MemorySettings settings;
    // With nothing stored, every field comes from the reader's defaults.
    const SettingsForm form = ReadSettingsForm(settings);

    EXPECT_TRUE(form.StartWithWindows);
    EXPECT_TRUE(form.LogToDisk);
    // Only StartWithWindows and LogToDisk default to on; each of these eleven switches reads false
    // from an empty store.
    for (const bool clear : {form.Autodial, form.KeepConnected, form.CheckHost, form.Reboot,
                             form.Reconnect, form.UpdateDtDNS, form.LaunchApps, form.SendEmail,
                             form.RestartP2P, form.SoundAlert, form.NetSend}) {
        EXPECT_FALSE(clear);
    }
    EXPECT_EQ(form.RebootCount, 1);
    EXPECT_EQ(form.RasRebootOn, 3);
    EXPECT_EQ(form.DNSRebootOn, 3);
    EXPECT_EQ(form.HostCheckTime, 5);
    EXPECT_EQ(form.DtDNSCheckTime, 5);
    EXPECT_EQ(form.KeepLogs, 5);
    // CurrentRebootCount is kept as text, so its default is the string "0" rather than a number.
    EXPECT_EQ(form.CurrentRebootCount, "0");
    EXPECT_EQ(form.P2PExtension, ".part");
    EXPECT_THAT(form.DNSHostList, IsEmpty());
    EXPECT_THAT(form.SMTP, IsEmpty());
}

TEST(ReadSettingsForm, ReadsListsAndEntriesAsStored) {
    fakes::MemorySettings settings;
    // Set stores under the Settings section, as the later reads from section::Settings show.
    settings.Set("DnsHostList", "a;;b");
    settings.Set("Applist", "/usr/bin/x");
    settings.SaveSetting(section::SMTP, "SMTPTo1", "to@example.org");
    settings.SaveSetting(section::SMTP, "SMTPPassword1", "\x01\xFE");
    settings.SaveSetting(section::TimeExclusion, "Day1", "Monday");

    const SettingsForm form = ReadSettingsForm(settings);
    // The stored "a;;b" keeps its empty middle piece, giving three entries.
    EXPECT_THAT(form.DNSHostList, ElementsAre("a", "", "b"));
    EXPECT_THAT(form.Applist, ElementsAre("/usr/bin/x"));
    // One SMTP entry becomes a row of six fields; unset fields read as empty, and the password
    // field keeps its stored bytes without being unscrambled.
    EXPECT_THAT(form.SMTP, ElementsAre(ElementsAre("to@example.org", "", "", "", "", "\x01\xFE")));
    // A time exclusion row has three fields, filled from Day1 here and empty for the two times.
    EXPECT_THAT(form.TimeExclusion, ElementsAre(ElementsAre("Monday", "", "")));
}

// A hand-edited value the controls cannot hold shows as something they can,
// and the store keeps it until the form is written.
TEST(ReadSettingsForm, ValuesTheControlsCannotHoldShowAsTheNearestTheyCan) {
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to an int member of SettingsForm, so one loop can read a different slider in
        // each case through .*.
        int SettingsForm::*slider;
        int shown;
    };
    // Out-of-range numbers clamp: RebootCount 99 shows as 10 and -4 as 0, RasRebootOn 0 as 1,
    // DtDNSCheckTime 2 as 5. 7.5 rounds to 8, text or an empty value falls back to 5, and a number
    // too large for an int still shows as KeepLogs' top value of 20.
    const Case cases[] = {
        {"RebootCount", "99", &SettingsForm::RebootCount, 10},
        {"RebootCount", "-4", &SettingsForm::RebootCount, 0},
        {"RasRebootOn", "0", &SettingsForm::RasRebootOn, 1},
        {"DtDNSCheckTime", "2", &SettingsForm::DtDNSCheckTime, 5},
        {"DtDNSCheckTime", "7.5", &SettingsForm::DtDNSCheckTime, 8},
        {"KeepLogs", "many", &SettingsForm::KeepLogs, 5},
        {"KeepLogs", "99999999999999999999", &SettingsForm::KeepLogs, 20},
        {"HostCheckTime", "", &SettingsForm::HostCheckTime, 5},
    };
    for (const Case& c : cases) {
        fakes::RecordingSettings settings;
        settings.Set(c.key, c.stored);
        // Clears the record of the setup save, so Changes afterwards holds only what reading did.
        settings.Changes().clear();
        EXPECT_EQ(ReadSettingsForm(settings).*c.slider, c.shown) << c.key << "=" << c.stored;
        // Reading never writes back a corrected value.
        EXPECT_THAT(settings.Changes(), IsEmpty());
    }

    fakes::MemorySettings settings;
    // A word such as "yes" does not turn a switch on.
    settings.Set("Autodial", "yes");
    settings.Set("StartWithWindows", "True");  // -1: not a 1
    settings.Set("CheckHost", "1");
    settings.Set("LogToDisk", "2");  // the log writes for any number but 0
    const SettingsForm form = ReadSettingsForm(settings);
    EXPECT_FALSE(form.Autodial);
    EXPECT_FALSE(form.StartWithWindows);
    EXPECT_TRUE(form.CheckHost);
    EXPECT_TRUE(form.LogToDisk);
}

TEST(ReadSettingsForm, AStoreThatCannotBeReadStillRaises) {
    // GetSetting always throws here, so the reader cannot fall back to defaults and must let the
    // error through.
    class Unreadable : public fakes::MemorySettings {
      public:
        std::string GetSetting(std::string_view, std::string_view, std::string_view) override {
            throw RunTimeError(ErrorNumber::PathFileAccessError);
        }
    } settings;
    EXPECT_THROW(ReadSettingsForm(settings), RunTimeError);
}

TEST(WriteSettingsForm, WritesEveryKeyInOrderAndTurnsOffTheSwitchOfAnEmptyList) {
    fakes::RecordingSettings settings;
    // A stored SMTP entry with no SMTP rows in the form makes the write delete all six fields of
    // entry 1.
    settings.SaveSetting(section::SMTP, "SMTPTo1", "old@example.org");
    settings.Changes().clear();
    SettingsForm form;
    form.PhoneEntry = "DSL line";
    form.CheckHost = true;
    form.LaunchApps = true;
    form.Applist = {"/usr/bin/a", "/usr/bin/b"};
    form.TimeExclusion = {{"Sunday", "22:00", "08:00"}};

    WriteSettingsForm(settings, form);

    const std::vector<std::string> smtpDeletes = {
        "delete SMTP SMTPTo1",   "delete SMTP SMTPFrom1", "delete SMTP SMTPServer1",
        "delete SMTP SMTPPort1", "delete SMTP SMTPUser1", "delete SMTP SMTPPassword1"};
    // CheckHost appears twice: it is first saved as 1, then DNSHostList is saved empty and the
    // empty list turns its switch off with CheckHost=0. LaunchApps stays 1 because Applist has two
    // items.
    std::vector<std::string> expected = {"save Settings FirstRun=0",
                                         "save Settings StartWithWindows=1",
                                         "save Settings Autodial=0",
                                         "save Settings KeepConnected=0",
                                         "save Settings RasRebootOn=3",
                                         "save Settings PhoneEntry=DSL line",
                                         "save Settings RebootCount=1",
                                         "save Settings CurrentRebootCount=0",
                                         "save Settings CheckHost=1",
                                         "save Settings Reboot=0",
                                         "save Settings HostCheckTime=5",
                                         "save Settings Reconnect=0",
                                         "save Settings DNSRebootOn=3",
                                         "save Settings DNSHostList=",
                                         "save Settings CheckHost=0",
                                         "save Settings UpdateDtDNS=0",
                                         "save Settings DtDNSCheckTime=5",
                                         "save Settings LaunchApps=1",
                                         "save Settings Applist=/usr/bin/a;/usr/bin/b"};
    // The SMTP deletes fall between the Applist save and SendEmail, which fixes where SMTP entries
    // are written in the sequence.
    expected.insert(expected.end(), smtpDeletes.begin(), smtpDeletes.end());
    for (const char* change :
         {"save Settings SendEmail=0",
          "save Settings TrustedCAFile=", "save Settings P2PIncomingPath=",
          "save Settings P2PExePath=", "save Settings P2PExtension=.part",
          "save Settings RestartP2P=0", "save Settings LogToDisk=1", "save Settings KeepLogs=5",
          "save Settings SoundAlert=0", "save Settings NetSend=0",
          "save Settings NetSendDestination=", "save TimeExclusion Day1=Sunday",
          "save TimeExclusion From1=22:00", "save TimeExclusion To1=08:00"}) {
        expected.push_back(change);
    }
    // The comparison is of whole vectors, so both the order and the number of changes must match.
    EXPECT_EQ(settings.Changes(), expected);
}

TEST(WriteSettingsForm, SavesEveryEditInOneGroup) {
    // Counts SaveTogether calls and any SaveSetting made while no group is open.
    class GroupingSettings : public fakes::MemorySettings {
      public:
        void SaveSetting(std::string_view section, std::string_view key,
                         std::string_view value) override {
            // Adds one only when the save happens outside a group.
            outsideGroup += grouping ? 0 : 1;
            MemorySettings::SaveSetting(section, key, value);
        }
        void SaveTogether(const std::function<void()>& edits) override {
            ++groups;
            grouping = true;
            edits();
            grouping = false;
        }
        bool grouping = false;
        int groups = 0;
        int outsideGroup = 0;
    } settings;

    // Even a default form must be written as exactly one group with no stray saves.
    WriteSettingsForm(settings, SettingsForm{});
    EXPECT_EQ(settings.groups, 1);
    EXPECT_EQ(settings.outsideGroup, 0);
}

TEST(FormRefusal, OnlyWholeNumbersPassWhereNumbersAreRead) {
    const struct {
        const char* rebootCount;
        bool refused;
    } counts[] = {{"0", false},  {"32767", false}, {"", true},      {"abc", true}, {"-1", true},
                  {"1.5", true}, {" 2", true},     {"32768", true}, {"1e3", true}};
    for (const auto& c : counts) {
        SettingsForm form;
        form.CurrentRebootCount = c.rebootCount;
        EXPECT_EQ(FormRefusal(form).has_value(), c.refused) << '"' << c.rebootCount << '"';
    }

    const struct {
        const char* port;
        bool refused;
    } ports[] = {{"25", false}, {"65535", false}, {"1", false},  {"", true},
                 {"0", true},   {"65536", true},  {"25a", true}, {"587 ", true}};
    for (const auto& c : ports) {
        SettingsForm form;
        // The first entry always has a valid port, so any refusal comes from the second, and its
        // message names entry 2 by its To address.
        form.SMTP = {{"a@example.org", "b@example.org", "smtp", "25", "", ""},
                     {"c@example.org", "d@example.org", "smtp", c.port, "", ""}};
        const auto refusal = FormRefusal(form);
        EXPECT_EQ(refusal.has_value(), c.refused) << '"' << c.port << '"';
        // SmtpPortRefusal, given the port text alone, must reach the same verdict as the
        // whole-form check.
        EXPECT_EQ(SmtpPortRefusal(c.port).has_value(), c.refused) << '"' << c.port << '"';
        if (refusal) {
            EXPECT_THAT(*refusal, ::testing::HasSubstr("SMTP entry 2 (To: c@example.org)"));
        }
    }
}

}  // namespace
}  // namespace vellicord

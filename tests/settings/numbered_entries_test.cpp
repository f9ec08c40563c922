/*
 * Tests reading and rewriting numbered entries, where each entry is a group of keys such as
 * Service1 and Host1 in one settings section. ReadEntries walks the numbers from 1 and stops at
 * the first whose marker field reads empty, giving one row per entry in field order.
 * RewriteEntries deletes every field of each stored entry first and then saves the given rows,
 * numbered from 1. RecordingSettings logs each save and delete, so the order of those calls can be
 * checked.
 */
#include "settings/numbered_entries.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/recording_settings.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes one full DynamicDNS entry with a user named after its number and a fixed byte password,
// so rows can be compared whole.
void StoreDynamicDNS(fakes::MemorySettings& settings, int number, std::string_view service,
                     std::string_view host) {
    settings.SaveSetting(section::DynamicDNS, EntryKey("Service", number), service);
    settings.SaveSetting(section::DynamicDNS, EntryKey("Host", number), host);
    settings.SaveSetting(section::DynamicDNS, EntryKey("User", number),
                         "user" + std::to_string(number));
    settings.SaveSetting(section::DynamicDNS, EntryKey("Password", number), "\x01\xFF");
}

TEST(ReadEntries, StopAtTheFirstMarkerThatReadsEmpty) {
    fakes::MemorySettings settings;
    StoreDynamicDNS(settings, 1, "DtDNS", "one.example");
    StoreDynamicDNS(settings, 2, "DynDNS", "");
    StoreDynamicDNS(settings, 3, "DtDNS", "three.example");
    StoreDynamicDNS(settings, 5, "DtDNS", "five.example");  // after a gap: never read

    // The dialog reads by Service and lists all three; the updater reads by
    // Host, so entry 2 and all after it are invisible to it.
    EXPECT_THAT(ReadEntries(settings, DynamicDNSEntries),
                ElementsAre(ElementsAre("DtDNS", "one.example", "user1", "\x01\xFF", ""),
                            ElementsAre("DynDNS", "", "user2", "\x01\xFF", ""),
                            ElementsAre("DtDNS", "three.example", "user3", "\x01\xFF", "")));
    EXPECT_THAT(ReadEntries(settings, DynamicDNSEntries, "Host"),
                ElementsAre(ElementsAre("DtDNS", "one.example", "user1", "\x01\xFF", "")));

    // Blanking entry 1's marker hides every entry, and a section with nothing stored gives no
    // rows.
    settings.SaveSetting(section::DynamicDNS, "Service1", "");
    EXPECT_THAT(ReadEntries(settings, DynamicDNSEntries), IsEmpty());
    EXPECT_THAT(ReadEntries(settings, SMTPEntries), IsEmpty());
}

TEST(ReadEntries, GiveEveryFieldInTheOrderWritten) {
    fakes::MemorySettings settings;
    settings.SaveSetting(section::TimeExclusion, "Day1", "Monday");
    settings.SaveSetting(section::TimeExclusion, "To1", "07:00");  // From1 missing reads ""
    // Rows follow the field order Day, From, To, not the order in which the keys were saved.
    EXPECT_THAT(ReadEntries(settings, TimeExclusionEntries),
                ElementsAre(ElementsAre("Monday", "", "07:00")));
}

TEST(RewriteEntries, DeletesEveryStoredEntryThenWritesTheRows) {
    fakes::RecordingSettings settings;
    // Four entries are stored but only two rows are written, so entries 3 and 4 must be gone
    // afterwards.
    for (int number = 1; number <= 4; ++number) {
        for (const std::string_view field : entry_fields::SMTP)
            settings.SaveSetting(section::SMTP, EntryKey(field, number), "old");
    }
    settings.DeleteSetting(section::SMTP, "SMTPUser2");  // missing keys never stop the rewrite
    // Clearing the log leaves only the calls that RewriteEntries makes.
    settings.Changes().clear();

    const std::vector<Entry> rows = {{"to1", "from1", "server1", "25", "", "pw1"},
                                     {"to2", "from2", "server2", "587", "user2", "pw2"}};
    RewriteEntries(settings, SMTPEntries, rows);

    // All deletes for numbers 1 to 4, in field order, come before the first save. A delete is
    // still issued for the already missing SMTPUser2. Each row's cells are then saved under that
    // row's number.
    std::vector<std::string> expected;
    for (int number = 1; number <= 4; ++number) {
        for (const std::string_view field : entry_fields::SMTP)
            expected.push_back("delete SMTP " + EntryKey(field, number));
    }
    for (int number = 1; number <= 2; ++number) {
        for (std::size_t field = 0; field < std::size(entry_fields::SMTP); ++field) {
            expected.push_back("save SMTP " + EntryKey(entry_fields::SMTP[field], number) + "=" +
                               rows[number - 1][field]);
        }
    }
    EXPECT_EQ(settings.Changes(), expected);
    for (const std::string_view field : entry_fields::SMTP) {
        EXPECT_FALSE(settings.Has(section::SMTP, EntryKey(field, 3))) << field;
        EXPECT_FALSE(settings.Has(section::SMTP, EntryKey(field, 4))) << field;
    }
}

TEST(RewriteEntries, DeleteDynamicDNSFieldsInTheirOwnOrderAndWriteAServerOnlyWhenSet) {
    fakes::RecordingSettings settings;
    StoreDynamicDNS(settings, 1, "DtDNS", "one.example");
    settings.SaveSetting(section::DynamicDNS, "Server1", "old.example");
    settings.Changes().clear();

    RewriteEntries(settings, DynamicDNSEntries,
                   {{"DynDNS", "new.example", "me", "pw", ""},
                    {"DynDNS", "two.example", "me", "pw", "dyn.example.org:8443"}});

    // Deletion goes Service, User, Host, Password, Server, while saving goes Service, Host, User,
    // Password, Server. Server1 is deleted even though it is optional, and a row with an empty
    // server saves no Server key.
    EXPECT_THAT(settings.Changes(),
                ElementsAre("delete DynamicDNS Service1", "delete DynamicDNS User1",
                            "delete DynamicDNS Host1", "delete DynamicDNS Password1",
                            "delete DynamicDNS Server1", "save DynamicDNS Service1=DynDNS",
                            "save DynamicDNS Host1=new.example", "save DynamicDNS User1=me",
                            "save DynamicDNS Password1=pw", "save DynamicDNS Service2=DynDNS",
                            "save DynamicDNS Host2=two.example", "save DynamicDNS User2=me",
                            "save DynamicDNS Password2=pw",
                            "save DynamicDNS Server2=dyn.example.org:8443"));
}

TEST(RewriteEntries, NoRowsLeaveNoEntries) {
    fakes::RecordingSettings settings;
    settings.SaveSetting(section::TimeExclusion, "Day1", "Sunday");
    settings.SaveSetting(section::TimeExclusion, "From1", "22:00");
    settings.SaveSetting(section::TimeExclusion, "To1", "23:00");
    // With no rows, every stored field is deleted, not just the marker.
    RewriteEntries(settings, TimeExclusionEntries, {});
    EXPECT_THAT(ReadEntries(settings, TimeExclusionEntries), IsEmpty());
    EXPECT_FALSE(settings.Has(section::TimeExclusion, "From1"));
}

TEST(RewriteEntries, ARowOfTheWrongWidthRaisesBeforeAnythingIsDeleted) {
    fakes::RecordingSettings settings;
    settings.SaveSetting(section::TimeExclusion, "Day1", "Sunday");
    settings.Changes().clear();
    try {
        // A two-cell row for a three-field kind raises error 5. The empty change log shows the
        // width check runs before the first delete.
        RewriteEntries(settings, TimeExclusionEntries, {{"Monday", "08:00"}});
        ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.Number(), 5);
    }
    EXPECT_THAT(settings.Changes(), IsEmpty());
}

}  // namespace
}  // namespace vellicord

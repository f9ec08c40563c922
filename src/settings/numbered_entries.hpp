#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"

namespace vellicord {

// A section of numbered entries: each entry is a group of keys, a field name
// followed by the entry number (Service1, Host1, ..., Service2), counting from
// 1 without gaps. A list ends at the first entry whose marker field reads "".
struct EntryTable {
    std::string_view section;
    std::span<const std::string_view> fields;  // in the order written; the first is the marker
    std::span<const std::string_view> deletionOrder;  // the same fields, in the order deleted
    // A field added later, written only when it holds a value, so that lists
    // stored before it existed save unchanged; "" for none.
    std::string_view laterField = {};
};

namespace entry_fields {
inline constexpr std::string_view DynamicDNS[] = {"Service", "Host", "User", "Password", "Server"};
inline constexpr std::string_view DynamicDNSDeletion[] = {"Service", "User", "Host", "Password",
                                                          "Server"};
inline constexpr std::string_view SMTP[] = {"SMTPTo",   "SMTPFrom", "SMTPServer",
                                            "SMTPPort", "SMTPUser", "SMTPPassword"};
inline constexpr std::string_view TimeExclusion[] = {"Day", "From", "To"};
}  // namespace entry_fields

inline constexpr EntryTable DynamicDNSEntries{section::DynamicDNS, entry_fields::DynamicDNS,
                                              entry_fields::DynamicDNSDeletion, "Server"};
inline constexpr EntryTable SMTPEntries{section::SMTP, entry_fields::SMTP, entry_fields::SMTP};
inline constexpr EntryTable TimeExclusionEntries{
    section::TimeExclusion, entry_fields::TimeExclusion, entry_fields::TimeExclusion};

// One entry's values, in the table's order written.
using Entry = std::vector<std::string>;

// The key of `field` in entry `number`: "Host" and 3 give "Host3".
std::string EntryKey(std::string_view field, int number);

// Every entry from 1 up to the first whose `marker` field reads "" (missing or
// empty). The dialog and most readers use the first field as the marker; the
// dynamic-DNS updater uses "Host".
std::vector<Entry> ReadEntries(Settings& settings, const EntryTable& table,
                               std::string_view marker);
std::vector<Entry> ReadEntries(Settings& settings, const EntryTable& table);

// Deletes the stored entries (from 1 while the first field reads non-empty,
// each entry's keys in the deletion order), then writes `rows` as entries 1..n
// in the order written. Each row holds one value per field.
void RewriteEntries(Settings& settings, const EntryTable& table, const std::vector<Entry>& rows);

}  // namespace vellicord

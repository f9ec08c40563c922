#include "settings/numbered_entries.hpp"

#include "platform/ports/run_time_error.hpp"

namespace vellicord {

std::string EntryKey(std::string_view field, int number) {
    return std::string(field) + std::to_string(number);
}

std::vector<Entry> ReadEntries(Settings& settings, const EntryTable& table,
                               std::string_view marker) {
    std::vector<Entry> entries;
    for (int number = 1; !settings.GetSetting(table.section, EntryKey(marker, number)).empty();
         ++number) {
        Entry entry;
        entry.reserve(table.fields.size());
        for (const std::string_view field : table.fields)
            entry.push_back(settings.GetSetting(table.section, EntryKey(field, number)));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> ReadEntries(Settings& settings, const EntryTable& table) {
    return ReadEntries(settings, table, table.fields.front());
}

void RewriteEntries(Settings& settings, const EntryTable& table, const std::vector<Entry>& rows) {
    for (const Entry& row : rows) {
        if (row.size() != table.fields.size()) {
            throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                               std::string(DescriptionOf(ErrorNumber::InvalidProcedureCall)) +
                                   ": an entry of " + std::string(table.section) + " needs " +
                                   std::to_string(table.fields.size()) + " fields");
        }
    }
    const std::string_view marker = table.fields.front();
    for (int number = 1; !settings.GetSetting(table.section, EntryKey(marker, number)).empty();
         ++number) {
        for (const std::string_view field : table.deletionOrder)
            settings.DeleteSetting(table.section, EntryKey(field, number));
    }
    int number = 1;
    for (const Entry& row : rows) {
        for (std::size_t field = 0; field < row.size(); ++field) {
            if (table.fields[field] == table.laterField && row[field].empty())
                continue;
            settings.SaveSetting(table.section, EntryKey(table.fields[field], number), row[field]);
        }
        ++number;
    }
}

}  // namespace vellicord

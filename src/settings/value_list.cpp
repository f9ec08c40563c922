/*
 * Converts between one ";"-joined string and a list of items, and stores such a list under a key
 * of section Settings.
 */
#include "settings/value_list.hpp"

namespace vellicord {

std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    if (value.empty())
        return items;
    for (;;) {
        const auto separator = value.find(';');
        // substr with npos takes the rest of the value, so "a;;b" yields "a", "" and "b" and then
        // returns at the last piece.
        items.emplace_back(value.substr(0, separator));
        if (separator == std::string_view::npos)
            return items;
        value.remove_prefix(separator + 1);
    }
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        // Items are compared by address, so a separator goes before every item but the first;
        // {"a","b"} gives "a;b", and {""} gives "", which SplitList reads back as no items.
        if (&item != &items.front())
            joined += ';';
        joined += item;
    }
    return joined;
}

void SaveList(Settings& settings, std::string_view key, std::string_view companionSwitch,
              const std::vector<std::string>& items) {
    settings.SaveSetting(section::Settings, key, JoinList(items));
    if (items.empty())
        settings.SaveSetting(section::Settings, companionSwitch, "0");
}

}  // namespace vellicord

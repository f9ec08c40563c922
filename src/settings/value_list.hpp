#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"

namespace vellicord {

// A whole list held in one value of section Settings (DNSHostList, Applist):
// the items joined by ";", with no quoting, so an item that holds ";" comes
// back as two items.

// Splits at every ";"; empty pieces are items too ("a;;b" is three items),
// but an empty value is no items at all.
std::vector<std::string> SplitList(std::string_view value);
std::string JoinList(const std::vector<std::string>& items);

// Writes the list under `key`. An empty list is written as "" and then turns
// its companion switch (CheckHost, LaunchApps) off with "0", as nothing is
// left for the switch to act on.
void SaveList(Settings& settings, std::string_view key, std::string_view companionSwitch,
              const std::vector<std::string>& items);

}  // namespace vellicord

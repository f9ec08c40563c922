/*
 * Holds settings in one map whose key joins section and key and lowercases the whole, so lookups
 * ignore case in both parts. GetSetting falls back to the given default when nothing was saved.
 * Set writes into the Settings section, and Has tests presence without needing a default.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "settings/settings.hpp"

namespace vellicord::fakes {

// Settings kept in memory, keys matched without regard to case.
class MemorySettings : public Settings {
  public:
    using Settings::GetSetting;

    std::string GetSetting(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) override {
        const auto found = values_.find(Key(section, key));
        // A value saved as an empty string is still found and returned rather than the default.
        return found == values_.end() ? std::string(defaultValue) : found->second;
    }
    void SaveSetting(std::string_view section, std::string_view key,
                     std::string_view value) override {
        values_[Key(section, key)] = std::string(value);
    }
    void DeleteSetting(std::string_view section, std::string_view key) override {
        values_.erase(Key(section, key));
    }

    // Section Settings, the one most tests fill.
    void Set(std::string_view key, std::string_view value) {
        SaveSetting(section::Settings, key, value);
    }
    bool Has(std::string_view section, std::string_view key) const {
        return values_.count(Key(section, key)) != 0;
    }

  private:
    static std::string Key(std::string_view section, std::string_view key) {
        // The newline separator keeps ("ab", "c") apart from ("a", "bc"). Section "Settings" with
        // key "Host" becomes "settings\nhost", the same key as "SETTINGS" with "host".
        std::string joined = std::string(section) + '\n' + std::string(key);
        // The cast through unsigned char keeps tolower defined for bytes above 127.
        std::transform(joined.begin(), joined.end(), joined.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return joined;
    }

    std::map<std::string, std::string> values_;
};

}  // namespace vellicord::fakes

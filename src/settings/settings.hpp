#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vellicord {

namespace section {
inline constexpr std::string_view Settings = "Settings";
inline constexpr std::string_view DynamicDNS = "DynamicDNS";
inline constexpr std::string_view SMTP = "SMTP";
inline constexpr std::string_view TimeExclusion = "TimeExclusion";
}  // namespace section

// The per-user store of text values under the application name Vellicord.
// Section and key names match without regard to case. Values are bytes and
// come back exactly as saved; "" is a real value, distinct from a missing key.
// Readers ask at the moment of use; nothing is cached by callers.
// A store that cannot be read or written raises RunTimeError.
class Settings {
  public:
    virtual ~Settings() = default;

    virtual std::string GetSetting(std::string_view section, std::string_view key,
                                   std::string_view defaultValue = {}) = 0;
    virtual void SaveSetting(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
    // Removing a key that is not there is not an error.
    virtual void DeleteSetting(std::string_view section, std::string_view key) = 0;

    // Runs `edits`, whose saves and deletes a store that can should keep
    // together: written once, and all of them or, when `edits` raises, none.
    // Reads inside `edits` see the edits made so far. A store that cannot
    // group them simply runs `edits`.
    virtual void SaveTogether(const std::function<void()>& edits) { edits(); }

    // A numeric default is handed back as its decimal text.
    std::string GetSetting(std::string_view section, std::string_view key, long long defaultValue) {
        return GetSetting(section, key, std::string_view(std::to_string(defaultValue)));
    }
};

}  // namespace vellicord

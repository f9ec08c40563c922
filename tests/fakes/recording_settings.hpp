#pragma once

#include <string>
#include <vector>

#include "fakes/memory_settings.hpp"

namespace vellicord::fakes {

// Memory settings that also note every save and delete, in order, as
// "save Section Key=value" and "delete Section Key".
class RecordingSettings : public MemorySettings {
  public:
    void SaveSetting(std::string_view section, std::string_view key,
                     std::string_view value) override {
        changes_.push_back("save " + std::string(section) + " " + std::string(key) + "=" +
                           std::string(value));
        MemorySettings::SaveSetting(section, key, value);
    }
    void DeleteSetting(std::string_view section, std::string_view key) override {
        changes_.push_back("delete " + std::string(section) + " " + std::string(key));
        MemorySettings::DeleteSetting(section, key);
    }

    std::vector<std::string>& Changes() { return changes_; }

  private:
    std::vector<std::string> changes_;
};

}  // namespace vellicord::fakes

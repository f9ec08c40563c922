#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/ports/clock.hpp"

namespace vellicord {

// Which dynamic-DNS entries are kept from sending for now. An entry is known
// by all of its settings, so any change to them lets it send again; nothing
// is stored, so a restart does too.
class UpdateHolds {
  public:
    // The entry is not sent again while its settings stay as they are.
    void Stop(const std::string& entry);
    // The entry is not sent before `until`.
    void HoldUntil(const std::string& entry, LocalTime until);
    bool Held(const std::string& entry, LocalTime now) const;
    // Forgets the entries that are no longer in the list.
    void KeepOnly(const std::set<std::string>& entries);

  private:
    // No time: stopped until the settings change.
    std::map<std::string, std::optional<LocalTime>> holds_;
};

}  // namespace vellicord

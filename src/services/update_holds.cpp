/*
 * Keeps a hold per dynamic-DNS entry identity. An absent time stops the entry for as long as that
 * identity stays in the map, and a time holds it until that moment.
 */
#include "services/update_holds.hpp"

namespace vellicord {

void UpdateHolds::Stop(const std::string& entry) {
    // No time means no end: Held reports true until KeepOnly drops the entry or HoldUntil replaces
    // it.
    holds_[entry] = std::nullopt;
}

void UpdateHolds::HoldUntil(const std::string& entry, LocalTime until) {
    holds_[entry] = until;
}

bool UpdateHolds::Held(const std::string& entry, LocalTime now) const {
    const auto found = holds_.find(entry);
    if (found == holds_.end())
        return false;
    // A timed hold ends at the moment now reaches until. Expired holds stay in the map without
    // effect.
    return !found->second || now < *found->second;
}

void UpdateHolds::KeepOnly(const std::set<std::string>& entries) {
    // Entries whose identity is not in the set are erased, whether they are stopped or timed.
    std::erase_if(holds_, [&](const auto& hold) { return !entries.contains(hold.first); });
}

}  // namespace vellicord

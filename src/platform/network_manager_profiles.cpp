/*
 * Decides which saved profiles may be dialled and sorts their ids into the phone book's entries.
 */
#include "platform/network_manager_profiles.hpp"

#include <algorithm>
#include <cctype>

namespace vellicord::nm {

namespace {

constexpr std::uint32_t kGeneratedFlag = 0x02;
constexpr std::uint32_t kExternalFlag = 0x08;

bool LessIgnoringCase(const std::string& left, const std::string& right) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [&](unsigned char a, unsigned char b) { return lower(a) < lower(b); });
    const bool greater = std::lexicographical_compare(
        right.begin(), right.end(), left.begin(), left.end(),
        [&](unsigned char a, unsigned char b) { return lower(a) < lower(b); });
    // Neither string sorts before the other ignoring case only when they are equal ignoring case,
    // as "Home" and "home" are; byte order then breaks the tie, so "Home" comes first.
    if (less || greater)
        return less;
    return left < right;
}

}  // namespace

bool Dialable(const Profile& profile) {
    // A profile without an id cannot be named in the phone book.
    if (profile.id.empty() || profile.type == "loopback" || profile.interfaceName == "lo")
        return false;
    return (profile.flags & (kGeneratedFlag | kExternalFlag)) == 0;
}

std::vector<std::string> PhoneBookEntries(const std::vector<Profile>& profiles) {
    std::vector<std::string> entries;
    for (const auto& profile : profiles) {
        if (Dialable(profile))
            entries.push_back(profile.id);
    }
    std::sort(entries.begin(), entries.end(), LessIgnoringCase);
    // The byte-order tie-break keeps identical ids next to each other, so unique drops every
    // repeat.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

}  // namespace vellicord::nm

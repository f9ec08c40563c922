#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellicord::nm {

// What the phone book needs to know of one saved connection profile.
struct Profile {
    std::string path;
    std::string id;
    std::string type;
    std::string interfaceName;
    std::uint32_t flags = 0;
};

// Profiles a user can dial: not loopback, and not one that NetworkManager
// generated to describe a device configured outside it.
bool Dialable(const Profile& profile);

// The phone book: the ids of the dialable profiles, each once, sorted without
// regard to case (ties in byte order), so the order stays the same from run to run.
std::vector<std::string> PhoneBookEntries(const std::vector<Profile>& profiles);

}  // namespace vellicord::nm

#pragma once

#include <cstdint>
#include <string>

namespace vellicord::nm {

// NetworkManager's numbers, as its D-Bus interface reports them.
namespace active_state {
inline constexpr std::uint32_t Unknown = 0;
inline constexpr std::uint32_t Activating = 1;
inline constexpr std::uint32_t Activated = 2;
inline constexpr std::uint32_t Deactivating = 3;
inline constexpr std::uint32_t Deactivated = 4;
}  // namespace active_state

namespace device_state {
inline constexpr std::uint32_t Unknown = 0;
inline constexpr std::uint32_t Disconnected = 30;
inline constexpr std::uint32_t Prepare = 40;
inline constexpr std::uint32_t NeedAuth = 60;
inline constexpr std::uint32_t IpConfig = 70;
inline constexpr std::uint32_t Activated = 100;
inline constexpr std::uint32_t Deactivating = 110;
inline constexpr std::uint32_t Failed = 120;
}  // namespace device_state

namespace active_reason {
inline constexpr std::uint32_t Unknown = 0;
inline constexpr std::uint32_t None = 1;
inline constexpr std::uint32_t UserDisconnected = 2;
}  // namespace active_reason

namespace device_reason {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Unknown = 1;
}  // namespace device_reason

// The dialer's connection state for an active connection in `activeState`
// whose device is in `deviceState`: 5 while the device prepares, configures or
// waits for secrets, 14 from IP configuration on, 8192 once activated, 8193
// while it goes down and -1 once it is gone.
int DialerStateFor(std::uint32_t activeState, std::uint32_t deviceState);

// The meaning of a device state reason, or of an active connection state
// reason, in NetworkManager's words.
std::string DeviceReasonText(std::uint32_t reason);
std::string ActiveReasonText(std::uint32_t reason);

}  // namespace vellicord::nm

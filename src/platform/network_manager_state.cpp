/*
 * Maps NetworkManager's active-connection and device states onto the dialer's connection states,
 * and turns NetworkManager's numeric state reasons into readable text. Each reason table is
 * indexed by reason number, and any number past a table's end falls back to a generic text.
 */
#include "platform/network_manager_state.hpp"

#include <array>
#include <string_view>

#include "platform/ports/dialer.hpp"

namespace vellicord::nm {

int DialerStateFor(std::uint32_t activeState, std::uint32_t deviceState) {
    switch (activeState) {
        case active_state::Activating:
            // While activating, only device states from IP configuration up to activated count as
            // authenticated (14). Earlier ones such as NeedAuth (60), the Unknown state a fresh
            // dial starts with, and a device that is deactivating (110) or failed (120) on the way
            // all read as authenticating (5).
            return deviceState >= device_state::IpConfig && deviceState <= device_state::Activated
                       ? connection_state::Authenticated
                       : connection_state::Authenticating;
        case active_state::Activated:
            return connection_state::Connected;
        case active_state::Deactivating:
            return connection_state::Disconnected;
        // Unknown, Deactivated and any other number read as no connection (-1).
        default:
            return connection_state::NoConnection;
    }
}

namespace {

// Position is the reason number: entry 0 is reason 0, so inserting a text shifts every later
// reason. The size must equal the count of texts; a longer list fails to compile, and a shorter
// one leaves empty texts at the end.
constexpr std::array<std::string_view, 68> kDeviceReasons = {
    "No reason given",
    "Unknown error",
    "Device is now managed",
    "Device is now unmanaged",
    "The device could not be readied for configuration",
    "IP configuration could not be reserved (no available address, timeout, etc)",
    "The IP config is no longer valid",
    "Secrets were required, but not provided",
    "802.1x supplicant disconnected",
    "802.1x supplicant configuration failed",
    "802.1x supplicant failed",
    "802.1x supplicant took too long to authenticate",
    "PPP service failed to start",
    "PPP service disconnected",
    "PPP failed",
    "DHCP client failed to start",
    "DHCP client error",
    "DHCP client failed",
    "Shared connection service failed to start",
    "Shared connection service failed",
    "AutoIP service failed to start",
    "AutoIP service error",
    "AutoIP service failed",
    "The line is busy",
    "No dial tone",
    "No carrier could be established",
    "The dialing request timed out",
    "The dialing attempt failed",
    "Modem initialization failed",
    "Failed to select the specified APN",
    "Not searching for networks",
    "Network registration denied",
    "Network registration timed out",
    "Failed to register with the requested network",
    "PIN check failed",
    "Necessary firmware for the device may be missing",
    "The device was removed",
    "NetworkManager went to sleep",
    "The device's active connection disappeared",
    "Device disconnected by user or client",
    "Carrier/link changed",
    "The device's existing connection was assumed",
    "The supplicant is now available",
    "The modem could not be found",
    "The Bluetooth connection failed or timed out",
    "GSM Modem's SIM Card not inserted",
    "GSM Modem's SIM Pin required",
    "GSM Modem's SIM Puk required",
    "GSM Modem's SIM wrong",
    "InfiniBand device does not support connected mode",
    "A dependency of the connection failed",
    "Problem with the RFC 2684 Ethernet over ADSL bridge",
    "ModemManager not running",
    "The Wi-Fi network could not be found",
    "A secondary connection of the base connection failed",
    "DCB or FCoE setup failed",
    "teamd control failed",
    "Modem failed or no longer available",
    "Modem now ready and available",
    "SIM PIN was incorrect",
    "New connection activation was enqueued",
    "The device's parent changed",
    "The device parent's management changed",
    "Problem communicating with Open vSwitch database",
    "A duplicate IP address was detected",
    "The selected IP method is not supported",
    "Configuration of SR-IOV parameters failed",
    "The Wi-Fi P2P peer could not be found",
};

// Indexed like the device table; active reason 2, for example, gives "The user disconnected the
// connection".
constexpr std::array<std::string_view, 15> kActiveReasons = {
    "The reason for the state change is unknown",
    "No reason was given for the state change",
    "The user disconnected the connection",
    "The device the connection was using was disconnected",
    "The service providing the VPN connection was stopped",
    "The IP config of the connection was invalid",
    "The connection attempt to the VPN service timed out",
    "A timeout occurred while starting the service providing the VPN connection",
    "Starting the service providing the VPN connection failed",
    "Necessary secrets for the connection were not provided",
    "Authentication to the server failed",
    "The connection was deleted from settings",
    "Master connection of this connection failed to activate",
    "Could not create the software device link",
    "The device this connection depended on disappeared",
};

template <std::size_t Size>
std::string TextOf(const std::array<std::string_view, Size>& texts, std::uint32_t reason) {
    // A reason the table does not cover, for example device reason 68 or active reason 15, gives
    // "Reason 68" or "Reason 15" instead of failing.
    if (reason < texts.size())
        return std::string(texts[reason]);
    return "Reason " + std::to_string(reason);
}

}  // namespace

// Gives the text for the device reason recorded when a device fails or deactivates during an
// activation.
std::string DeviceReasonText(std::uint32_t reason) {
    return TextOf(kDeviceReasons, reason);
}

// Gives the text for an activation's end reason when no device reason was recorded.
std::string ActiveReasonText(std::uint32_t reason) {
    return TextOf(kActiveReasons, reason);
}

}  // namespace vellicord::nm

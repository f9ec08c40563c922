#pragma once

namespace vellicord::texts {

// Texts more than one procedure of the monitor writes.
inline constexpr const char* kConnected = "ADSL connection connected ";
inline constexpr const char* kDisconnected = "ADSL connection disconnected";
inline constexpr const char* kUnableToConnect = "Unable to connect to ";
inline constexpr const char* kNextAttemptAt = "Next connection attempt at ";
inline constexpr const char* kConnectionLost = "Vellicord: Connection lost!";

}  // namespace vellicord::texts

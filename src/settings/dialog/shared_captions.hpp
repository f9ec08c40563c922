#pragma once

namespace vellicord::captions {

// Captions that controls on more than one tab of the dialog carry.
inline constexpr const char* kAdd = "Add";
inline constexpr const char* kRemove = "Remove";
inline constexpr const char* kUserNameColumn = "UserName";
inline constexpr const char* kPasswordColumn = "Password";
inline constexpr const char* kFromColumn = "From";
inline constexpr const char* kToColumn = "To";
inline constexpr const char* kFromLabel = "From:";
inline constexpr const char* kToLabel = "To:";
inline constexpr const char* kCheckPeriod = "Check period (minutes):";
inline constexpr const char* kFailuresBeforeReboot = "Failures before Reboot:";

}  // namespace vellicord::captions

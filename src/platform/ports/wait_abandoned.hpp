#pragma once

namespace vellicord {

// Thrown by a port whose wait was cut short because the program stops. It is
// no run-time error, so the error traps let it pass: the work that waited
// ends where it stood, nothing is logged for it, and the main window's entry
// points drop it.
struct WaitAbandoned {};

}  // namespace vellicord

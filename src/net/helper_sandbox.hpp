#pragma once

#include <optional>
#include <string>

namespace vellicord {

// The address sanitizer reserves terabytes of shadow memory at start, so a
// build with it goes without the address-space bound. This is a property of
// how the program was built; every other bound holds in every build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHelperBoundsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kHelperBoundsAddressSpace = false;
#else
inline constexpr bool kHelperBoundsAddressSpace = true;
#endif
#else
inline constexpr bool kHelperBoundsAddressSpace = true;
#endif

// Narrows what this process may do before it reads anything from outside:
// no descriptor but standard input, output and error stays open; no program
// it could start gains privileges; address space, CPU time and open files are
// bounded and no core file is written. Nothing when all of that is in force,
// else what could not be set.
std::optional<std::string> EnterHelperSandbox();

}  // namespace vellicord

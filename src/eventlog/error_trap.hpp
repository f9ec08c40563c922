#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {

// The text FatalError receives for an error trapped under `label`:
// the label (ending in a colon), the number, one space, the description.
std::string TrappedErrorText(std::string_view label, int number, std::string_view description);

// Runs `procedure`; any error it raises goes to `log.FatalError` as
// TrappedErrorText. Returns false when an error was trapped.
template <typename Log, typename Procedure>
bool Trap(Log& log, std::string_view label, Procedure&& procedure) {
    try {
        procedure();
        return true;
    } catch (const RunTimeError& error) {
        log.FatalError(TrappedErrorText(label, error.Number(), error.Description()));
    } catch (const std::bad_alloc&) {
        log.FatalError(TrappedErrorText(label, static_cast<int>(ErrorNumber::OutOfMemory),
                                        DescriptionOf(ErrorNumber::OutOfMemory)));
    } catch (const std::exception& error) {
        log.FatalError(TrappedErrorText(
            label, static_cast<int>(ErrorNumber::InternalError),
            std::string(DescriptionOf(ErrorNumber::InternalError)) + ": " + error.what()));
    }
    return false;
}

}  // namespace vellicord

/*
 * Maps each error number to its classic description and builds RunTimeError from a number alone or
 * with its own text, which serves as both what() and Description().
 */
#include "platform/ports/run_time_error.hpp"

namespace vellicord {

std::string_view DescriptionOf(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::InvalidProcedureCall:
            return "Invalid procedure call or argument";
        case ErrorNumber::Overflow:
            return "Overflow";
        case ErrorNumber::OutOfMemory:
            return "Out of memory";
        case ErrorNumber::TypeMismatch:
            return "Type mismatch";
        case ErrorNumber::InternalError:
            return "Internal error";
        case ErrorNumber::FileNotFound:
            return "File not found";
        case ErrorNumber::PathFileAccessError:
            return "Path/File access error";
    }
    // Reached only for a value cast from an int outside the enumerators, such as ErrorNumber(9).
    return "Application-defined or object-defined error";
}

// A bare number gets its classic text: FileNotFound (53) gives "File not found".
RunTimeError::RunTimeError(ErrorNumber number)
    : RunTimeError(number, std::string(DescriptionOf(number))) {}

RunTimeError::RunTimeError(ErrorNumber number, std::string description)
    : std::runtime_error(description),
      number_(static_cast<int>(number)),
      description_(std::move(description)) {}

}  // namespace vellicord

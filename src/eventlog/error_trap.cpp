/*
 * Builds the FatalError text by plain concatenation: label "Log:", number 7 and description "X"
 * give "Log:7 X".
 */
#include "eventlog/error_trap.hpp"

namespace vellicord {

std::string TrappedErrorText(std::string_view label, int number, std::string_view description) {
    std::string text(label);
    text += std::to_string(number);
    text += ' ';
    text += description;
    return text;
}

}  // namespace vellicord

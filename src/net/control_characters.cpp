/*
 * Drops bytes below 0x20 except tab, CR and LF, and the byte 0x7F; bytes from 0x80 up stay.
 */
#include "net/control_characters.hpp"

namespace vellicord {

std::string WithoutControlCharacters(std::string text) {
    std::erase_if(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
    });
    return text;
}

}  // namespace vellicord

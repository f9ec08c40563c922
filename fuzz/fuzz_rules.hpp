#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vellicord::fuzz {

// Ends the run as a crash when `rule` does not hold, so that libFuzzer keeps
// the input that broke it.
inline void Require(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "Rule broken: %s\n", rule);
        std::abort();
    }
}

// Whether `text` is well-formed UTF-8: each sequence decodes to one code
// point in its shortest form, outside the surrogates and not above U+10FFFF.
inline bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : lead >> 5 == 0x6  ? 2
                           : lead >> 4 == 0xE  ? 3
                           : lead >> 3 == 0x1E ? 4
                                               : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 0x2)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if ((length > 1 && point < kShortest[length]) || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}  // namespace vellicord::fuzz

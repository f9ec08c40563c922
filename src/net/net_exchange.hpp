#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vellicord {

// One request to vellicord-net or one reply from it. On the wire:
//
//     vellicord-net 1 <kind>\n
//     <name> <length>\n<length bytes>\n      (once per field, in order)
//     end\n
//
// Values are bytes of any kind; names are lowercase letters and hyphens.
struct NetMessage {
    std::string kind;  // "page" or "mail"
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of the first field called `name`, nullptr when there is none.
    const std::string* Field(std::string_view name) const;
};

std::string EncodeNetMessage(const NetMessage& message);

// The message in `bytes`, or a one-line reason why they hold none. Fields of
// names the reader does not know are kept; it skips what it has no use for.
std::variant<NetMessage, std::string> DecodeNetMessage(std::string_view bytes);

}  // namespace vellicord

/*
 * Writes and reads the framed text that passes between the monitor and vellicord-net.
 * EncodeNetMessage writes the magic line with the kind, each field as a name and byte count
 * followed by that many bytes and an LF, and then "end". DecodeNetMessage walks the bytes with
 * TakeLine and ParseLength and rejects anything that is not exactly that frame. Every rejection
 * comes with a short reason.
 */
#include "net/net_exchange.hpp"

#include <algorithm>
#include <charconv>

namespace vellicord {
namespace {

// The trailing space separates the version "1" from the kind.
constexpr std::string_view kMagic = "vellicord-net 1 ";
// The LF belongs to the marker, so a field named "end" ("end 3\n...") is not mistaken for it.
constexpr std::string_view kEnd = "end\n";
// Enough for any length a message can have; more digits are malformed.
constexpr std::size_t kLongestLength = 12;

bool IsName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// Reads the line at the front of `rest` up to its LF, which it drops.
bool TakeLine(std::string_view& rest, std::string_view& line) {
    // When there is no LF, both `rest` and `line` are left untouched.
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

// Only ASCII digits are accepted, so a sign, a space or an empty count is refused. Twelve digits
// at most keep the value within a 64-bit size_t.
bool ParseLength(std::string_view digits, std::size_t& length) {
    if (digits.empty() || digits.size() > kLongestLength ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    return result.ec == std::errc();
}

std::string Malformed(std::string_view name) {
    return "field '" + std::string(name) + "' malformed";
}

}  // namespace

// A linear search; when a name repeats, the first field wins.
const std::string* NetMessage::Field(std::string_view name) const {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const auto& field) { return field.first == name; });
    return found == fields.end() ? nullptr : &found->second;
}

// Names and kind are written as given. Only a kind and names that IsName accepts will decode
// again.
std::string EncodeNetMessage(const NetMessage& message) {
    std::string bytes(kMagic);
    bytes += message.kind + "\n";
    for (const auto& [name, value] : message.fields) {
        bytes += name + " " + std::to_string(value.size()) + "\n";
        bytes += value;
        bytes += '\n';
    }
    bytes += kEnd;
    return bytes;
}

std::variant<NetMessage, std::string> DecodeNetMessage(std::string_view bytes) {
    std::string_view rest = bytes;
    std::string_view line;
    // The magic must open the bytes, and the rest of its line must be a name: "vellicord-net 1
    // page\n".
    if (!rest.starts_with(kMagic) || !TakeLine(rest, line) || !IsName(line.substr(kMagic.size())))
        return std::string("not a reply of vellicord-net");
    NetMessage message;
    message.kind = line.substr(kMagic.size());
    while (!rest.starts_with(kEnd)) {
        if (!TakeLine(rest, line))
            return std::string("cut short");
        const std::size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        if (!IsName(name))
            return std::string("a field's name is malformed");
        std::size_t length = 0;
        // A header such as "url 5" must be followed by five bytes and an LF: "url 5\nhttps\n".
        if (space == std::string_view::npos || !ParseLength(line.substr(space + 1), length))
            return Malformed(name);
        // The count needs room for the value and the LF after it, hence >= rather than >.
        if (length >= rest.size())
            return "field '" + std::string(name) + "' cut short";
        if (rest[length] != '\n')
            return Malformed(name);
        message.fields.emplace_back(name, rest.substr(0, length));
        rest.remove_prefix(length + 1);
    }
    rest.remove_prefix(kEnd.size());
    // Anything after "end\n" makes the whole message invalid.
    if (!rest.empty())
        return std::string("bytes after the end");
    return message;
}

}  // namespace vellicord

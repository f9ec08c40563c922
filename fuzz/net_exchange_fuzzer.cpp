// Any bytes on a helper's pipe: reading them never fails but with a one-line
// reason, and a message read from them is written back as bytes that read
// as the same message.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_rules.hpp"
#include "net/net_exchange.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    using fuzz::Require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = DecodeNetMessage(bytes);
    if (const auto* reason = std::get_if<std::string>(&decoded)) {
        Require(!reason->empty() && reason->find_first_of("\r\n") == std::string::npos,
                "a refusal is one line");
        return 0;
    }
    const NetMessage& message = std::get<NetMessage>(decoded);
    const std::string again = EncodeNetMessage(message);
    const auto redecoded = DecodeNetMessage(again);
    Require(std::holds_alternative<NetMessage>(redecoded), "a written message reads back");
    const NetMessage& copy = std::get<NetMessage>(redecoded);
    Require(copy.kind == message.kind && copy.fields == message.fields,
            "it reads back as the same message");
    Require(EncodeNetMessage(copy) == again, "writing it is the same each time");
    return 0;
}

#include "notify/net_message.hpp"

namespace vellicord {

void NetMessage::SendNetMessage(const std::string& destination, const std::string& message) {
    try {
        messenger_.Send(destination, message);
    } catch (...) {
        // A lost alert must never stop the monitor; nobody is told.
    }
}

}  // namespace vellicord

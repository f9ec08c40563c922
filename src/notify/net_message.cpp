#include "notify/net_message.hpp"

namespace vellicord {

void NetMessage::SendNetMessage(const std::string& destination, const std::string& message) {
    try {
        // The user would see the same loss twice.
        if (outageNotice_.ShowsLosses() && messenger_.ShowsHere(destination))
            return;
        messenger_.Send(destination, message);
    } catch (...) {
        // A lost alert must never stop the monitor; nobody is told.
    }
}

}  // namespace vellicord

#pragma once

#include <string>

#include "platform/ports/net_messenger.hpp"

namespace vellicord {

// `NetSend`: hands one message to the network messenger. Whatever goes wrong
// on the way is ignored; the caller carries on as if it had been delivered.
class NetMessage {
  public:
    explicit NetMessage(NetMessenger& messenger) : messenger_(messenger) {}

    void SendNetMessage(const std::string& destination, const std::string& message);

  private:
    NetMessenger& messenger_;
};

}  // namespace vellicord

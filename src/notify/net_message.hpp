#pragma once

#include <string>

#include "notify/outage_notice.hpp"
#include "platform/ports/net_messenger.hpp"

namespace vellicord {

// `NetSend`: hands one message to the network messenger, unless it would
// show on this desktop beside the outage's own notification. Whatever goes
// wrong on the way is ignored; the caller carries on as if it had been
// delivered.
class NetMessage {
  public:
    NetMessage(NetMessenger& messenger, OutageNotice& outageNotice)
        : messenger_(messenger), outageNotice_(outageNotice) {}

    void SendNetMessage(const std::string& destination, const std::string& message);

  private:
    NetMessenger& messenger_;
    OutageNotice& outageNotice_;
};

}  // namespace vellicord

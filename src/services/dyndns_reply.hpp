#pragma once

#include <string_view>

namespace vellicord {

// What a DynDNS-protocol server's answer to an update asks of the client.
enum class DynDnsReply {
    // "good": the record now holds the address; "nochg": it held it already.
    Taken,
    // Anything else the protocol does not name: fails, tried again next time.
    Failed,
    // The account, host name or client was refused: sending the same request
    // again only gets the client blocked.
    Refused,
    // The service has trouble of its own and asks clients to wait.
    ServerTrouble,
};

// Judges the page text of a reply. The reply codes open the page; "good" may
// stand anywhere, as it always could.
DynDnsReply JudgeDynDnsReply(std::string_view page);

}  // namespace vellicord

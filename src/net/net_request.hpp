#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "net/net_exchange.hpp"

namespace vellicord {

// The most text a reply carries; a longer page's text is cut there.
constexpr std::size_t kReplyTextLimit = 1 << 20;

// Does what `request` asks, a "page" fetch or a "mail" delivery, and gives
// the reply to it. A request that cannot be understood (an unknown kind, a
// field missing or not a number) gives a one-line reason instead, with no
// network traffic.
std::variant<NetMessage, std::string> AnswerNetRequest(const NetMessage& request);

}  // namespace vellicord

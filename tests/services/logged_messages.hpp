#pragma once

#include <string>
#include <vector>

#include "eventlog/event_log.hpp"

namespace vellicord::testing {

// The log window's lines without their "dd/mm/yy (hh:mm:ss) " stamps.
inline std::vector<std::string> LoggedMessages(EventLog& log) {
    constexpr std::size_t kStampLength = 20;
    std::vector<std::string> messages;
    for (const auto& line : log.Window().Lines())
        messages.push_back(line.substr(kStampLength));
    return messages;
}

}  // namespace vellicord::testing

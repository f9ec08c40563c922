#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ports/dialer.hpp"

namespace vellicord {

enum class DialerKind { NetworkManager, Simulated };

// The dialer to use, and a line to show once as the program starts when the
// user must know about it ("" when there is nothing to say), so that nobody
// takes the simulated line for a watched one.
struct DialerChoice {
    DialerKind kind;
    std::string announcement;
};

// The kind named by a --dialer value; nothing when the value names none.
std::optional<DialerKind> ParseDialerKind(const std::string& value);
std::string UnknownDialerMessage(const std::string& value);

// The requested dialer; without a request NetworkManager when it answers,
// else the simulated line. `networkManagerAnswers` is asked only when needed.
DialerChoice ChooseDialer(std::optional<DialerKind> requested,
                          const std::function<bool()>& networkManagerAnswers);

// True when NetworkManager answers on the system bus within the limit.
bool NetworkManagerAnswers(std::chrono::milliseconds limit = std::chrono::seconds(2));

std::unique_ptr<Dialer> MakeDialer(DialerKind kind);

}  // namespace vellicord

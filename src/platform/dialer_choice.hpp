#pragma once

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// What the program adds to its window's caption while it runs on the
// simulated line.
inline constexpr const char* kSimulatedLineCaption = " (simulated line)";

// The kind named by a --dialer value; nothing when the value names none.
std::optional<DialerKind> ParseDialerKind(const std::string& value);
std::string UnknownDialerMessage(const std::string& value);

// The requested dialer; without a request NetworkManager whenever it is
// installed, running yet or not (at boot it may start after the program), and
// the simulated line only where it is not. `networkManagerInstalled` is asked
// only when needed.
DialerChoice ChooseDialer(std::optional<DialerKind> requested,
                          const std::function<bool()>& networkManagerInstalled);

// Where NetworkManager's program is installed on Debian and its kin.
const std::vector<std::string>& NetworkManagerPrograms();

// True when NetworkManager is known to the bus (running, or a service the bus
// can start) or one of `programs` is an executable file.
bool NetworkManagerInstalled(const QDBusConnection& bus = QDBusConnection::systemBus(),
                             const std::vector<std::string>& programs = NetworkManagerPrograms());

std::unique_ptr<Dialer> MakeDialer(DialerKind kind);

}  // namespace vellicord

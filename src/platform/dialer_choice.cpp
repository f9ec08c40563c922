/*
 * Chooses the dialer from the --dialer value and from whether NetworkManager is present.
 * ParseDialerKind maps the value case-insensitively. ChooseDialer applies the request, or the
 * probe when there is none, and returns a message explaining a simulated choice. MakeDialer then
 * creates the chosen implementation.
 */
#include "platform/dialer_choice.hpp"

#include <unistd.h>

#include <QDBusConnectionInterface>

#include "platform/network_manager_bus.hpp"
#include "platform/network_manager_dialer.hpp"
#include "platform/simulated_dialer.hpp"

namespace vellicord {

std::optional<DialerKind> ParseDialerKind(const std::string& value) {
    const auto name = QString::fromStdString(value);
    // "NetworkManager" and "SIMULATED" both match; anything else, "" included, gives nullopt.
    if (name.compare(QLatin1String("networkmanager"), Qt::CaseInsensitive) == 0)
        return DialerKind::NetworkManager;
    if (name.compare(QLatin1String("simulated"), Qt::CaseInsensitive) == 0)
        return DialerKind::Simulated;
    return std::nullopt;
}

std::string UnknownDialerMessage(const std::string& value) {
    return "Unknown dialer '" + value + "': use --dialer=networkmanager or --dialer=simulated";
}

DialerChoice ChooseDialer(std::optional<DialerKind> requested,
                          const std::function<bool()>& networkManagerInstalled) {
    // An explicit request skips the probe; it is called only when nothing was requested, through
    // the short-circuiting || below.
    if (requested == DialerKind::Simulated)
        return {DialerKind::Simulated, "Using the simulated line: chosen with --dialer=simulated"};
    if (requested == DialerKind::NetworkManager || networkManagerInstalled())
        return {DialerKind::NetworkManager, ""};
    return {DialerKind::Simulated, "Using the simulated line: NetworkManager is not installed"};
}

const std::vector<std::string>& NetworkManagerPrograms() {
    static const std::vector<std::string> programs = {
        "/usr/sbin/NetworkManager", "/usr/bin/NetworkManager", "/sbin/NetworkManager"};
    return programs;
}

bool NetworkManagerInstalled(const QDBusConnection& bus, const std::vector<std::string>& programs) {
    for (const auto& program : programs) {
        // Any executable NetworkManager binary is enough, without asking the bus.
        if (access(program.c_str(), X_OK) == 0)
            return true;
    }
    const auto* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (daemon == nullptr)
        return false;
    // After that, a running service or one the bus can start on demand counts; a failed query
    // counts as absent.
    const auto running = daemon->isServiceRegistered(nm::kService);
    if (running.isValid() && running.value())
        return true;
    const auto activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(nm::kService);
}

std::unique_ptr<Dialer> MakeDialer(DialerKind kind) {
    if (kind == DialerKind::Simulated)
        return std::make_unique<SimulatedDialer>();
    return std::make_unique<NetworkManagerDialer>();
}

}  // namespace vellicord

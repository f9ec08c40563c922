#include "platform/dialer_choice.hpp"

#include <QDBusConnection>

#include "platform/network_manager_bus.hpp"
#include "platform/network_manager_dialer.hpp"
#include "platform/simulated_dialer.hpp"

namespace vellicord {

namespace {

constexpr const char* kNoAnswer = "NetworkManager does not answer on the system bus";

}  // namespace

std::optional<DialerKind> ParseDialerKind(const std::string& value) {
    const auto name = QString::fromStdString(value);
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
                          const std::function<bool()>& networkManagerAnswers) {
    if (requested == DialerKind::Simulated)
        return {DialerKind::Simulated, "Using the simulated line: chosen with --dialer=simulated"};
    if (requested == DialerKind::NetworkManager) {
        if (networkManagerAnswers())
            return {DialerKind::NetworkManager, ""};
        return {DialerKind::NetworkManager,
                std::string(kNoAnswer) + "; dialling fails until it does"};
    }
    if (networkManagerAnswers())
        return {DialerKind::NetworkManager, ""};
    return {DialerKind::Simulated, std::string("Using the simulated line: ") + kNoAnswer};
}

bool NetworkManagerAnswers(std::chrono::milliseconds limit) {
    return nm::Bus(QDBusConnection::systemBus(), limit).Answers();
}

std::unique_ptr<Dialer> MakeDialer(DialerKind kind) {
    if (kind == DialerKind::Simulated)
        return std::make_unique<SimulatedDialer>();
    return std::make_unique<NetworkManagerDialer>();
}

}  // namespace vellicord

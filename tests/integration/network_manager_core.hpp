#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "integration/network_manager_environment.hpp"
#include "integration/wired_core.hpp"
#include "platform/network_manager_dialer.hpp"

namespace vellicord::testing {

// The core over the real dialer on the test environment's NetworkManager,
// fakes elsewhere, with a clock the test moves: ticks are run by hand.
class NetworkManagerCoreTest : public NetworkManagerEnvironmentTest {
  protected:
    // The program set to dial `entry` at start and keep it up; no restart of
    // the computer however often dialling fails. `more` adds or overrides.
    void Start(const std::string& entry, const std::map<std::string, std::string>& more = {}) {
        fakes.settings.Set("FirstRun", "0");
        fakes.settings.Set("LogToDisk", "0");
        fakes.settings.Set("PhoneEntry", entry);
        fakes.settings.Set("Autodial", "1");
        fakes.settings.Set("KeepConnected", "1");
        fakes.settings.Set("RebootOn", "0");
        for (const auto& [key, value] : more)
            fakes.settings.Set(key, value);
        dialer = std::make_unique<NetworkManagerDialer>(
            QDBusConnection::systemBus(), NetworkManagerLimits{.call = std::chrono::seconds(5)});
        CorePorts ports = fakes.Ports();
        ports.dialer = dialer.get();
        core = std::make_unique<WiredCore>(ports, "/logs");
        // Every line, also those the 14-line window drops.
        core->log.Window().SetObserver(
            {nullptr, [this](const std::string& line) { lines.push_back(line); }});
        core->form.Form_Load();
    }

    std::vector<std::string> Logged() const {
        std::vector<std::string> messages;
        for (const auto& line : lines)
            messages.push_back(line.substr(20));
        return messages;
    }

    int Count(const std::string& message) const {
        const auto logged = Logged();
        return static_cast<int>(std::count(logged.begin(), logged.end(), message));
    }

    int CountStartingWith(const std::string& start) const {
        const auto logged = Logged();
        return static_cast<int>(std::count_if(logged.begin(), logged.end(), [&](const auto& line) {
            return line.rfind(start, 0) == 0;
        }));
    }

    // One tick of the monitor timer `minutes` later, when it is on, then the
    // dialer's events that came meanwhile.
    void Tick(int minutes = 0) {
        fakes.clock.AdvanceSeconds(10);
        fakes.clock.AdvanceMinutes(minutes);
        if (fakes.timer.Enabled())
            core->form.Timer_Timer();
        Settle(std::chrono::milliseconds(200));
    }

    FakePorts fakes;
    std::unique_ptr<NetworkManagerDialer> dialer;
    std::unique_ptr<WiredCore> core;
    std::vector<std::string> lines;
};

}  // namespace vellicord::testing

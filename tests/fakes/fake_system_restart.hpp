/*
 * Fakes the restart port. LocalComputerName gives a settable fixed name, and each request reaching
 * the protected hook is stored with all its arguments and answered with accept.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ports/system_restart.hpp"

namespace vellicord::fakes {

// Records restart requests instead of making them.
class FakeSystemRestart : public SystemRestart {
  public:
    struct Request {
        std::string machineName;
        bool force, reboot, adjustPrivilege;
        int timeoutSeconds;
        std::string message;
    };

    std::string LocalComputerName() override { return computerName; }

    std::string computerName = "homebox";
    bool accept = true;
    std::vector<Request> requests;

  protected:
    // Set accept to false to see how a caller copes with a refused restart; the request is stored
    // either way.
    bool RequestRestart(const std::string& machineName, bool force, bool reboot,
                        bool adjustPrivilege, int timeoutSeconds,
                        const std::string& message) override {
        requests.push_back({machineName, force, reboot, adjustPrivilege, timeoutSeconds, message});
        return accept;
    }
};

}  // namespace vellicord::fakes

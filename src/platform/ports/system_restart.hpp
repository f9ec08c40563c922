#pragma once

#include <string>

namespace vellicord {

// Shuts down or restarts a computer.
class SystemRestart {
  public:
    virtual ~SystemRestart() = default;

    // Asks for the shutdown (or, with `reboot`, the restart) of the machine
    // named; a name may start with two backslashes. True when the request was
    // accepted. The local machine is shut down only with `adjustPrivilege`.
    // `timeoutSeconds` delays the shutdown; `message` is shown to its users.
    bool RestartComputer(const std::string& machineName, bool force = false, bool reboot = true,
                         bool adjustPrivilege = false, int timeoutSeconds = 0,
                         const std::string& message = {}) {
        return RequestRestart(machineName, force, reboot, adjustPrivilege, timeoutSeconds, message);
    }

    virtual std::string LocalComputerName() = 0;

  protected:
    virtual bool RequestRestart(const std::string& machineName, bool force, bool reboot,
                                bool adjustPrivilege, int timeoutSeconds,
                                const std::string& message) = 0;
};

}  // namespace vellicord

#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>
#include <string>

#include "platform/ports/message_box.hpp"
#include "platform/ports/system_restart.hpp"

namespace vellicord {

// Restarts this computer through systemd-logind on the system bus; polkit
// decides whether the user may. Remote machines cannot be restarted from
// here: asking for one returns false.
class LogindSystemRestart : public SystemRestart {
  public:
    // `messageBox` shows why a restart was not allowed.
    LogindSystemRestart(QDBusConnection bus, MessageBox& messageBox);

    std::string LocalComputerName() override;

  protected:
    // The "adjust privilege" step asks logind whether the restart is
    // allowed; a refusal there is shown with the step's name. `force` has
    // nothing to map to: logind never asks the applications.
    bool RequestRestart(const std::string& machineName, bool force, bool reboot,
                        bool adjustPrivilege, int timeoutSeconds,
                        const std::string& message) override;

  private:
    bool MayShutDown(const QString& step);
    QDBusMessage CallManager(const QString& method, const QVariantList& arguments);

    QDBusConnection bus_;
    MessageBox& messageBox_;
};

}  // namespace vellicord

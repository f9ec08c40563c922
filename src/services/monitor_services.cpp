/*
 * Builds every service of the main window from the shared ports and the form's state. It then puts
 * each service's entry procedure into the form's seams, so the form calls them without knowing
 * their types. The seam lambdas capture this, so the object has to stay at one address for as long
 * as the form can call them.
 */
#include "services/monitor_services.hpp"

#include <string>

namespace vellicord {

// Members are built in their declaration order, not the order written here. hostCheck_ gets a
// reboot callback that holds a reference to the form.
MonitorServices::MonitorServices(Vellicord& form, const ServicePorts& ports)
    : logMaintainer_(ports.settings, ports.log, ports.files, ports.clock, form.State().LogDay),
      statusDisplay_(ports.settings, ports.log, ports.dialer, form.State(), ports.tray,
                     ports.status),
      hostCheck_(ports.settings, ports.log, ports.dialer, ports.reachability, form.State(),
                 [&form] { form.Reboot(); }),
      dynamicDns_(ports.settings, ports.log, ports.dialer, ports.resolver, ports.fetcher,
                  ports.clock),
      versionChecker_(ports.settings, ports.log, ports.fetcher),
      emailReport_(ports.settings, ports.log, ports.dialer, ports.timer, ports.mail, ports.clock),
      programLauncher_(ports.settings, ports.log, ports.shell, ports.files, ports.pause,
                       form.State()),
      netMessage_(ports.messenger) {
    // The seams are filled only after every member exists, so no seam can reach a half-built
    // service.
    FillSeams(form.Seams());
}

void MonitorServices::FillSeams(MonitorSeams& seams) {
    // Each lambda holds this, which is why copying is deleted: a copy would leave the seams
    // pointing at the original.
    seams.LogMaintenance = [this] { logMaintainer_.LogMaintenance(); };
    seams.DisplayStatus = [this] { statusDisplay_.DisplayStatus(); };
    seams.ResolveHost = [this] { hostCheck_.ResolveHost(); };
    seams.UpdateDynamicDNS = [this] { dynamicDns_.UpdateDynamicDNS(); };
    seams.VersionCheck = [this] { versionChecker_.VersionCheck(); };
    seams.sendemail = [this] { emailReport_.sendemail(); };
    seams.LaunchPrograms = [this] { programLauncher_.LaunchPrograms(); };
    seams.LaunchP2P = [this] { programLauncher_.LaunchP2P(); };
    seams.SendNetMessage = [this](const std::string& destination, const std::string& text) {
        netMessage_.SendNetMessage(destination, text);
    };
}

}  // namespace vellicord

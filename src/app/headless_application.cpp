#include "app/headless_application.hpp"

#include <cstdio>

#include "monitor/product_version.hpp"
#include "platform/ports/run_time_error.hpp"
#include "platform/single_instance_lock.hpp"

namespace vellicord {

HeadlessApplication::HeadlessApplication(const XdgPaths& paths, SingleInstance& instance,
                                         DialerKind dialerKind)
    : basics_(paths, dialerKind),
      program_(basics_, {window_, window_, tray_, messageBox_}, autostart_, instance),
      firstRunWait_(basics_.settings, basics_.log, paths.SettingsFile(),
                    [this] { program_.Form().Initialize(true); }) {
    basics_.log.SetEcho([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
    window_.SetStateChanged([this] { program_.Form().Form_Resize(); });
    program_.Form().Seams().OpenConfiguration = [this] { firstRunWait_.Begin(); };
}

int RunHeadlessApplication(std::optional<DialerKind> requestedDialer) {
    try {
        const XdgPaths paths(SystemEnvironment());
        SingleInstanceLock instance(SingleInstanceLock::DefaultFolder(paths.LogFolder()));
        // Unlike the tray program, a second one says why it leaves, as nobody
        // sees a tray icon to tell; the line is kept up all the same.
        if (!instance.Claim()) {
            std::fprintf(stderr, "%s is running already for this user\n", kProductName);
            return 0;
        }
        DialerChoice choice =
            ChooseDialer(requestedDialer, [] { return NetworkManagerInstalled(); });
        HeadlessApplication program(paths, instance, choice.kind);
        // The log echoes the announcement to standard error.
        return program.Run(choice);
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s: %s\n", kProductName, error.Description().c_str());
        return 1;
    }
}

}  // namespace vellicord

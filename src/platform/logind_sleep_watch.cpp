/*
 * Forwards logind's PrepareForSleep signal to a callback given at construction.
 */
#include "platform/logind_sleep_watch.hpp"

namespace vellicord {

LogindSleepWatch::LogindSleepWatch(QDBusConnection bus, std::function<void(bool)> sleeping)
    : sleeping_(std::move(sleeping)) {
    // On a disconnected bus nothing is subscribed, so the callback is never called.
    if (bus.isConnected())
        bus.connect("org.freedesktop.login1", "/org/freedesktop/login1",
                    "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                    SLOT(PrepareForSleep(bool)));
}

void LogindSleepWatch::PrepareForSleep(bool start) {
    if (sleeping_)
        sleeping_(start);
}

}  // namespace vellicord

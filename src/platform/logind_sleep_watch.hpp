#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace vellicord {

// Tells its owner when the system is about to suspend or hibernate and when
// it is back, from systemd-logind's PrepareForSleep signal on the system bus.
// Where there is no logind (or no system bus) it tells nothing. Listening
// costs no wake-up: the bus delivers the signal only when it happens.
class LogindSleepWatch : public QObject {
    Q_OBJECT

  public:
    // `sleeping` gets true before the sleep and false after it.
    LogindSleepWatch(QDBusConnection bus, std::function<void(bool sleeping)> sleeping);

  private slots:
    void PrepareForSleep(bool start);

  private:
    std::function<void(bool)> sleeping_;
};

}  // namespace vellicord

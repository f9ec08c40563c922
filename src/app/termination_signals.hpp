#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/stop_request.hpp"

namespace vellicord {

// SIGTERM, SIGINT and SIGHUP, delivered to the event loop: the handler only
// raises `stop`, so the waits in progress give up at once, and writes the
// signal's number to a pipe; `received` runs with it later on the UI thread.
// A second signal of the same kind ends the process at once, should the
// first not get through. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    TerminationSignals(StopRequest& stop, std::function<void(int signal)> received);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  private:
    void Drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int signal)> received_;
};

}  // namespace vellicord

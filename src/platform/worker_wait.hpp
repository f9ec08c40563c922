#pragma once

#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ports/wait_abandoned.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {

// How long an abandoned wait gives its worker to notice the stop and end, so
// the program does not end under a worker still busy.
inline constexpr std::chrono::milliseconds kWorkerStopGrace{1500};

// Runs blocking work (a page fetch, a mail) on a worker thread while the
// calling UI thread keeps its event loop running, so timer ticks, dialer
// events and clicks go on in between, as they do during the core's waits.
// Gives up after `limit` and returns nothing; the work must be bounded by
// itself as well, since it then finishes unobserved. When the program stops
// meanwhile, the wait ends at once and throws WaitAbandoned; the work is to
// watch `stop`'s flag and end soon after.
template <typename Result>
std::optional<Result> RunOnWorker(StopRequest& stop, std::function<Result()> work,
                                  std::chrono::milliseconds limit) {
    const WaitScope scope(stop);
    struct Outcome {
        std::optional<Result> result;
        std::atomic<bool> done{false};
    };
    auto outcome = std::make_shared<Outcome>();
    QThread* thread = QThread::create([work = std::move(work), outcome] {
        outcome->result = work();
        outcome->done.store(true, std::memory_order_release);
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    QSocketNotifier stopped(stop.Descriptor(), QSocketNotifier::Read);
    QObject::connect(&stopped, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    thread->start();
    if (!outcome->done.load(std::memory_order_acquire) && !stop.Raised())
        loop.exec();
    if (stop.Raised()) {
        // A worker that ended is gone with it; one that did not ends later
        // and deletes itself then.
        if (thread->wait(QDeadlineTimer(kWorkerStopGrace)))
            delete thread;
        throw WaitAbandoned{};
    }
    if (!outcome->done.load(std::memory_order_acquire))
        return std::nullopt;
    return std::move(outcome->result);
}

}  // namespace vellicord

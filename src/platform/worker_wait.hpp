#pragma once

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vellicord {

// Runs blocking work (a page fetch, a mail) on a worker thread while the
// calling UI thread keeps its event loop running, so timer ticks, dialer
// events and clicks go on in between, as they do during the core's waits.
// Gives up after `limit` and returns nothing; the work must be bounded by
// itself as well, since it then finishes unobserved.
template <typename Result>
std::optional<Result> RunOnWorker(std::function<Result()> work, std::chrono::milliseconds limit) {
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
    thread->start();
    if (!outcome->done.load(std::memory_order_acquire))
        loop.exec();
    if (!outcome->done.load(std::memory_order_acquire))
        return std::nullopt;
    return std::move(outcome->result);
}

}  // namespace vellicord

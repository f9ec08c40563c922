#include "platform/stop_request.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QTimer>
#include <cstdint>

#include "platform/ports/wait_abandoned.hpp"

namespace vellicord {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler raises the request");

StopRequest::StopRequest()
    : raised_(std::make_shared<std::atomic<bool>>(false)),
      descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopRequest::~StopRequest() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

// The counter is never read back, so the descriptor stays readable.
void StopRequest::Raise() noexcept {
    if (raised_->exchange(true, std::memory_order_acq_rel))
        return;
    const std::uint64_t one = 1;
    if (descriptor_ >= 0)
        (void)!write(descriptor_, &one, sizeof one);
}

void StopRequest::AfterWaits(std::function<void()> stop) {
    Raise();
    if (waits_ == 0)
        stop();
    else if (!pending_)
        pending_ = std::move(stop);
}

WaitScope::WaitScope(StopRequest& stop) : stop_(stop) {
    ThrowIfAbandoned();
    ++stop_.waits_;
}

// The outermost wait hands the stop to the event loop rather than running it
// here: the abandoned work is still unwinding.
WaitScope::~WaitScope() {
    if (--stop_.waits_ > 0 || !stop_.pending_)
        return;
    QTimer::singleShot(0, [stop = std::move(stop_.pending_)] { stop(); });
    stop_.pending_ = nullptr;
}

void WaitScope::ThrowIfAbandoned() const {
    if (stop_.Raised())
        throw WaitAbandoned{};
}

}  // namespace vellicord

#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace vellicord {

// Whether the program stops, as a worker thread sees it; stays valid after
// the StopRequest it came from is gone.
class StopFlag {
  public:
    bool Raised() const { return raised_->load(std::memory_order_acquire); }

  private:
    friend class StopRequest;
    explicit StopFlag(std::shared_ptr<const std::atomic<bool>> raised)
        : raised_(std::move(raised)) {}

    std::shared_ptr<const std::atomic<bool>> raised_;
};

// The program's decision to stop, as its waits see it. Once raised, and that
// cannot be undone, every wait in progress on the UI thread is abandoned and
// no new one starts: each throws WaitAbandoned. Raising is async-signal-safe.
// What the stop itself does runs on the UI thread after the waits, never
// inside one (see AfterWaits).
class StopRequest {
  public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    void Raise() noexcept;
    bool Raised() const { return raised_->load(std::memory_order_acquire); }
    StopFlag Flag() const { return StopFlag(raised_); }
    // Readable from the moment of the raise on, for waits that poll.
    int Descriptor() const { return descriptor_; }

    // UI thread: runs `stop` now when no wait is in progress, otherwise once
    // the outermost wait has unwound, from the event loop. Raises the request
    // first, so the waits in progress end at once.
    void AfterWaits(std::function<void()> stop);

  private:
    friend class WaitScope;

    std::shared_ptr<std::atomic<bool>> raised_;
    int descriptor_ = -1;
    int waits_ = 0;
    std::function<void()> pending_;
};

// One wait in progress on the UI thread, for as long as it lives. Throws
// WaitAbandoned when the program stops already.
class WaitScope {
  public:
    explicit WaitScope(StopRequest& stop);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // Throws WaitAbandoned once the stop has been raised.
    void ThrowIfAbandoned() const;

  private:
    StopRequest& stop_;
};

}  // namespace vellicord

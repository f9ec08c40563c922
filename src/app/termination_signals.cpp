/*
 * Turns termination signals into event-loop work through a self-pipe. The handler raises the stop
 * request and writes the signal number into a non-blocking pipe. A socket notifier on the read end
 * calls Drain on the event loop, which passes each number to the callback. The globals the handler
 * reads are set in the constructor and cleared in the destructor.
 */
#include "app/termination_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vellicord {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a global; it is set while a
// TerminationSignals lives.
volatile std::sig_atomic_t signalPipe = -1;
StopRequest* volatile stopToRaise = nullptr;

extern "C" void Caught(int signal) {
    // errno is saved and restored so the interrupted code never sees a value left by write.
    const int saved = errno;
    const char number = static_cast<char>(signal);
    if (stopToRaise != nullptr)
        stopToRaise->Raise();
    if (signalPipe >= 0)
        (void)!write(signalPipe, &number, 1);
    errno = saved;
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(StopRequest& stop, std::function<void(int signal)> received)
    : received_(std::move(received)) {
    int ends[2];
    // Without a pipe no handler is installed, and the signals keep their default actions.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    signalPipe = writeEnd_;
    stopToRaise = &stop;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    for (const int signal : kSignals)
        Handle(signal, Caught, SA_RESTART | SA_RESETHAND);
}

TerminationSignals::~TerminationSignals() {
    for (const int signal : kSignals)
        Handle(signal, SIG_DFL, 0);
    signalPipe = -1;
    stopToRaise = nullptr;
    notifier_.reset();
    if (readEnd_ >= 0) {
        close(readEnd_);
        close(writeEnd_);
    }
}

void TerminationSignals::Drain() {
    char numbers[16];
    // The pipe is non-blocking, so the loop stops with read returning -1 once it is empty instead
    // of waiting.
    for (ssize_t count; (count = read(readEnd_, numbers, sizeof numbers)) > 0;) {
        for (ssize_t index = 0; index < count; ++index) {
            if (received_)
                received_(numbers[index]);
        }
    }
}

}  // namespace vellicord

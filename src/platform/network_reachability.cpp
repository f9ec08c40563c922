#include "platform/network_reachability.hpp"

#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/host_lookup.hpp"
#include "platform/icmp_echo.hpp"
#include "platform/ports/wait_abandoned.hpp"
#include "platform/stop_poll.hpp"
#include "platform/tcp_knock.hpp"

namespace vellicord {
namespace {

// Enough to get past one dead address of a host that has several.
constexpr std::size_t kAddressesProbed = 3;
const std::vector<std::uint16_t> kWebPorts = {443, 80};
// Past the two limits, for the worker to come back with its answer.
constexpr std::chrono::seconds kWorkerGrace{1};

bool Probe(const std::string& destination, std::chrono::milliseconds lookupLimit,
           std::chrono::milliseconds probeLimit) {
    auto addresses = LookupHost(destination, AF_UNSPEC, lookupLimit);
    addresses.resize(std::min(addresses.size(), kAddressesProbed));
    const auto deadline = std::chrono::steady_clock::now() + probeLimit;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Each address gets its share of what is left, so a silent first one
        // cannot use up the time of the others.
        const auto now = std::chrono::steady_clock::now();
        const auto share = (deadline - now) / static_cast<long>(addresses.size() - i);
        const auto until = now + share;
        const auto echoed = IcmpEchoAnswers(addresses[i], until);
        if (echoed ? *echoed : TcpAnswers(addresses[i], kWebPorts, until))
            return true;
    }
    return false;
}

// What the worker leaves behind, shared with a wait that may have gone.
struct Answer {
    Answer() : done(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Answer() {
        if (done >= 0)
            close(done);
    }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    int done;
    std::atomic<bool> finished{false};
    std::atomic<bool> reachable{false};
};

}  // namespace

// The probes run on a worker, so the blocked UI thread can still notice a
// stop; an abandoned worker ends within the limits on its own.
bool NetworkReachability::IsReachable(const std::string& destination) {
    const WaitScope scope(stop_);
    auto answer = std::make_shared<Answer>();
    std::thread([answer, destination, lookupLimit = lookupLimit_, probeLimit = probeLimit_] {
        answer->reachable = Probe(destination, lookupLimit, probeLimit);
        answer->finished.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        (void)!write(answer->done, &one, sizeof one);
    }).detach();
    const auto deadline =
        std::chrono::steady_clock::now() + lookupLimit_ + probeLimit_ + kWorkerGrace;
    if (StopBefore(stop_, answer->done, deadline))
        throw WaitAbandoned{};
    return answer->finished.load(std::memory_order_acquire) && answer->reachable.load();
}

}  // namespace vellicord

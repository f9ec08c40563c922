#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/stop_request.hpp"

namespace vellicord {

// How one run of the network helper ended.
struct HelperRun {
    // What it wrote on its standard output, when it exited with status 0.
    std::string output;
    // Why there is no reply, completing "the network helper …"; "" when it
    // exited with status 0 after writing something.
    std::string failure;
    // The helper was still busy when its time was up; `failure` says so too.
    bool timedOut = false;

    bool Replied() const { return failure.empty(); }
};

// Runs the network helper program once per request: hands it the request on
// its standard input and reads one reply on its standard output, while the
// UI thread's event loop keeps running, so timer ticks, dialer events and
// clicks go on in between. Nothing of the helper outlives a run: on the time
// limit, a reply that grows too long or a stop, its whole process group is
// killed and the helper reaped. A stop ends the wait at once and throws
// WaitAbandoned.
class NetHelperProcess {
  public:
    // The longest reply taken: the reply's text is cut at 1 MiB by the helper;
    // the rest is room for the header and the framing.
    static constexpr std::size_t kReplyLimit = (std::size_t{1} << 20) + 4096;

    NetHelperProcess(std::string program, StopRequest& stop);

    HelperRun Exchange(const std::string& request, std::chrono::milliseconds limit);

    const std::string& Program() const { return program_; }

  private:
    std::string program_;
    StopRequest& stop_;
};

}  // namespace vellicord

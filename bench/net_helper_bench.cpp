// What handing a page fetch to the network helper costs: the time from the
// call to the request reaching a loopback server (the helper's start: fork,
// exec, its libraries, curl's set-up), and the whole round trip of a small
// page, as the monitor pays it at each version check or dynamic-DNS update.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net_helper_page_fetcher.hpp"
#include "platform/stop_request.hpp"

namespace vellicord {
namespace {

using Clock = std::chrono::steady_clock;

// Answers every connection with a two-byte page and notes when the
// request's first bytes came.
class LoopbackPage {
  public:
    LoopbackPage() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        server_ = std::thread([this] { Serve(); });
    }
    ~LoopbackPage() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        server_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    Clock::time_point LastRequest() const { return Clock::time_point(lastRequest_.load()); }

  private:
    void Serve() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[2048];
            if (read(client, buffer, sizeof buffer) > 0)
                lastRequest_.store(Clock::now().time_since_epoch());
            static constexpr char kReply[] =
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                "Connection: close\r\n\r\nok";
            [[maybe_unused]] const auto written = write(client, kReply, sizeof kReply - 1);
            close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<Clock::duration> lastRequest_{};
    std::thread server_;
};

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "net_helper_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

void BM_PageFetchThroughTheHelper(benchmark::State& run) {
    Application();
    StopRequest stop;
    NetHelperPageFetcher fetcher(VELLICORD_NET_PROGRAM, stop);
    LoopbackPage page;
    double toRequest = 0;
    for (auto _ : run) {
        const auto called = Clock::now();
        const FetchedPage fetched = fetcher.FetchPage(page.Url(), "net_helper_bench");
        if (fetched.text != "ok") {
            run.SkipWithError(("no page: " + fetched.text).c_str());
            return;
        }
        toRequest += std::chrono::duration<double, std::milli>(page.LastRequest() - called).count();
    }
    run.counters["to_request_ms"] =
        benchmark::Counter(toRequest / static_cast<double>(run.iterations()));
}
BENCHMARK(BM_PageFetchThroughTheHelper)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellicord

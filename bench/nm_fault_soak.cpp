// The line kept up through random faults of the real NetworkManager for a
// given time: NetworkManager stopped, killed and started again, the peer's
// link down and up, the profile taken down or brought up by nmcli, and
// NetworkManager frozen for 20 s. The real dialer with the core above it and
// fakes elsewhere; a tick every 2 s moves the core's clock one minute, so
// the retry schedule (minutes) runs thirty times faster than on a real
// machine while NetworkManager works at its own pace.
//
// Run by bench/nm_fault_soak.sh inside the test environment's network
// namespace. After each fault it checks that the line is up again within the
// retry schedule once the fault is lifted, that each dial got one outcome,
// that no fatal error stopped the program and that the log window holds at
// most 14 lines; at the end, that nothing is logged after the stop lines and
// how the resident memory moved. Prints the figures; exit status 1 when a
// check failed.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "integration/wired_core.hpp"
#include "platform/network_manager_dialer.hpp"

namespace vellicord {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Passes everything through to the real dialer, and keeps account of dials
// and their outcomes on the way.
class CountingDialer : public Dialer, public DialerEvents {
  public:
    explicit CountingDialer(Dialer& inner) : inner_(inner) { inner_.SetEvents(this); }
    ~CountingDialer() override { inner_.SetEvents(nullptr); }

    // Outcomes that came with no dial waiting, and dials made while one was.
    std::function<void()> outcomeWithoutDial;
    std::function<void()> dialWhileWaiting;
    bool waiting = false;
    long dials = 0;
    long outcomes = 0;

    void SetEvents(DialerEvents* events) override { events_ = events; }
    std::string EntryName() const override { return inner_.EntryName(); }
    void SetEntryName(const std::string& name) override { inner_.SetEntryName(name); }
    int EntryCount() const override { return inner_.EntryCount(); }
    std::string Entry(int index) const override { return inner_.Entry(index); }
    std::string Unavailable() const override { return inner_.Unavailable(); }
    bool Connected() const override { return inner_.Connected(); }
    int ConnectionState() const override { return inner_.ConnectionState(); }
    int Dial() override {
        const int result = inner_.Dial();
        if (result == 0) {
            ++dials;
            if (waiting && dialWhileWaiting)
                dialWhileWaiting();
            waiting = true;
        }
        return result;
    }
    void HangUp() override { inner_.HangUp(); }
    std::string IPAddress() const override { return inner_.IPAddress(); }
    std::int64_t BytesReceived() const override { return inner_.BytesReceived(); }
    std::int64_t BytesSent() const override { return inner_.BytesSent(); }
    void SetHangUpOnClose(bool hangUp) override { inner_.SetHangUpOnClose(hangUp); }
    void SetStartupOptionA(bool value) override { inner_.SetStartupOptionA(value); }
    void SetStartupOptionB(bool value) override { inner_.SetStartupOptionB(value); }

    void Connect() override {
        Outcome();
        if (events_)
            events_->Connect();
    }
    void Disconnect() override {
        if (events_)
            events_->Disconnect();
    }
    void Error(std::int16_t code, const std::string& description) override {
        Outcome();
        if (events_)
            events_->Error(code, description);
    }
    void Status(int state) override {
        if (events_)
            events_->Status(state);
    }
    void ConnectFailed() override {
        Outcome();
        if (events_)
            events_->ConnectFailed();
    }

  private:
    void Outcome() {
        ++outcomes;
        if (!waiting && outcomeWithoutDial)
            outcomeWithoutDial();
        waiting = false;
    }

    Dialer& inner_;
    DialerEvents* events_ = nullptr;
};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

struct Fault {
    const char* name;
    // Applies the fault and returns how long it is held before it is lifted.
    std::function<std::chrono::seconds(std::mt19937&)> apply;
    std::function<void()> lift;
    // NetworkManager itself may bring the line up (an activation nobody
    // dialled), so an outcome without a dial is no fault of the dialer.
    bool outsideActivation;
};

class Soak {
  public:
    Soak(std::chrono::seconds duration, unsigned seed)
        : duration_(duration), random_(seed), script_(Environment("NMT_SCRIPT")) {
        fakes_.settings.Set("FirstRun", "0");
        fakes_.settings.Set("LogToDisk", "0");
        fakes_.settings.Set("PhoneEntry", "link-ok");
        fakes_.settings.Set("Autodial", "1");
        fakes_.settings.Set("KeepConnected", "1");
        fakes_.settings.Set("RebootOn", "0");
        dialer_ = std::make_unique<NetworkManagerDialer>(QDBusConnection::systemBus(),
                                                         NetworkManagerLimits{.call = 5s});
        counting_ = std::make_unique<CountingDialer>(*dialer_);
        counting_->outcomeWithoutDial = [this] { ++outcomesWithoutDial_[current_]; };
        counting_->dialWhileWaiting = [this] {
            Fail("a dial while another waited for its outcome");
        };
        testing::CorePorts ports = fakes_.Ports();
        ports.dialer = counting_.get();
        core_ = std::make_unique<testing::WiredCore>(ports, "/logs");
        core_->log.Window().SetObserver(
            {nullptr, [this](const std::string& line) { Logged(line); }});
        ticker_.setInterval(2s);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
    }

    int Run() {
        core_->form.Form_Load();
        ticker_.start();
        current_ = "start";
        if (!WaitUntilUp(60s))
            Fail("the line did not come up at start");
        rssStart_ = ResidentKilobytes();
        const auto faults = Faults();
        const auto end = Clock::now() + duration_;
        while (Clock::now() < end && failures_.size() < 10) {
            const auto cycleEnd = Clock::now() + std::chrono::seconds(Between(10, 40));
            const Fault& fault = faults[Between(0, static_cast<int>(faults.size()) - 1)];
            RunFault(fault);
            Wait(std::min(cycleEnd, end));
        }
        Stop();
        Report();
        return failures_.empty() ? 0 : 1;
    }

  private:
    static constexpr const char* kHyphens =
        "----------------------------------------------------------------------------";

    std::vector<Fault> Faults() {
        const std::string peer = Environment("NMT_NS") + "-peer";
        const std::string pidFile = Environment("NMT_DIR") + "/nm.pid";
        const auto nm = [this](const char* command) { Shell(script_ + " " + command); };
        const auto held = [this](int low, int high) {
            return [this, low, high](std::mt19937&) {
                return std::chrono::seconds(Between(low, high));
            };
        };
        return {
            {"NetworkManager stopped",
             [=](std::mt19937& r) {
                 nm("stop-nm");
                 return held(2, 8)(r);
             },
             [=] { nm("start-nm"); }, true},
            {"NetworkManager killed",
             [=](std::mt19937& r) {
                 nm("kill-nm");
                 return held(2, 8)(r);
             },
             [=] { nm("start-nm"); }, true},
            {"peer link down",
             [=](std::mt19937& r) {
                 Shell("ip -n " + peer + " link set veth0p down");
                 // Long enough for NetworkManager to give the link up.
                 return held(8, 20)(r);
             },
             [=] { Shell("ip -n " + peer + " link set veth0p up"); }, false},
            {"nmcli down",
             [](std::mt19937&) {
                 Shell("nmcli con down link-ok > /dev/null 2>&1");
                 return 0s;
             },
             [] {}, false},
            {"nmcli up",
             [](std::mt19937&) {
                 Shell("nmcli con up link-ok > /dev/null 2>&1");
                 return 0s;
             },
             [] {}, true},
            {"NetworkManager frozen",
             [=](std::mt19937&) {
                 Shell("kill -STOP $(cat " + pidFile + ")");
                 return 20s;
             },
             [=] { Shell("kill -CONT $(cat " + pidFile + ")"); }, false},
        };
    }

    void RunFault(const Fault& fault) {
        current_ = fault.name;
        ++faults_[current_];
        const auto applied = Clock::now();
        const auto hold = fault.apply(random_);
        Wait(Clock::now() + hold);
        fault.lift();
        const auto lifted = Clock::now();
        // What the fault did reaches the program through NetworkManager's
        // signals; give them a moment before looking.
        Wait(lifted + 1500ms);
        const auto bound = RecoveryBound();
        if (!WaitUntilUp(bound)) {
            Fail(std::string("not up again within ") + std::to_string(bound.count()) +
                 " s after: " + fault.name);
            return;
        }
        if (lastLost_ < applied)
            return;
        ++recoveries_;
        const double took =
            std::max(0.0, std::chrono::duration<double>(lastConnected_ - lifted).count());
        if (took > worst_) {
            worst_ = took;
            worstFault_ = fault.name;
        }
        if (!fault.outsideActivation && outcomesWithoutDial_[current_] > 0)
            Fail(std::string("an outcome without a dial after: ") + fault.name);
    }

    // The next due attempt (one tick per minute of delay), its dial and room
    // for NetworkManager to come back and settle.
    std::chrono::seconds RecoveryBound() const {
        const auto& state = core_->form.State();
        const auto due = std::chrono::duration_cast<std::chrono::minutes>(state.NextAttemptTime -
                                                                          fakes_.clock.Now());
        const long ticks = std::max<long>(0, static_cast<long>(due.count())) + 2;
        // A dial under way when the fault came may still be waiting for its
        // outcome; the attempt after it is at most (attempts + 2) minutes on.
        const long attempts = state.ConnectAttempts + 2;
        return std::chrono::seconds(2 * (ticks + attempts) + 30);
    }

    void Logged(const std::string& line) {
        ++lines_;
        const std::string message = line.size() > 20 ? line.substr(20) : line;
        if (message == kHyphens)
            stoppedAt_ = lines_;
        if (message.rfind("ADSL connection connected ", 0) == 0)
            lastConnected_ = Clock::now();
        if (message == "ADSL connection disconnected")
            lastLost_ = Clock::now();
    }

    void Tick() {
        fakes_.clock.AdvanceMinutes(1);
        if (fakes_.timer.Enabled() && !core_->form.Unloaded())
            core_->form.Timer_Timer();
        ++ticks_;
        const auto window = core_->log.Window().Lines().size();
        largestWindow_ = std::max(largestWindow_, window);
        if (window > 14)
            Fail("the log window holds " + std::to_string(window) + " lines");
        if (core_->form.Unloaded() && stoppedAt_ == 0)
            Fail("the program stopped by itself");
    }

    bool WaitUntilUp(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (counting_->Connected() && fakes_.timer.Enabled() && !counting_->waiting)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            100);
        }
        return false;
    }

    void Wait(Clock::time_point until) {
        while (Clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            100);
    }

    // The stop path, then a fault that makes the dialer speak: nothing may
    // be logged after the stop lines.
    void Stop() {
        current_ = "stop";
        core_->form.Form_Unload();
        ticker_.stop();
        const long stopped = lines_;
        if (stoppedAt_ == 0 || stoppedAt_ != stopped)
            Fail("the stop lines are not the last lines");
        Shell("nmcli con down link-ok > /dev/null 2>&1");
        Wait(Clock::now() + 3s);
        if (lines_ != stopped)
            Fail(std::to_string(lines_ - stopped) + " lines after the stop lines");
        if (core_->form.UnloadedOnFatalError())
            Fail("a fatal error");
    }

    void Report() {
        const long rssEnd = ResidentKilobytes();
        long faults = 0;
        for (const auto& [name, count] : faults_)
            faults += count;
        std::printf("duration: %lld s\nfaults: %ld\n", static_cast<long long>(duration_.count()),
                    faults);
        for (const auto& [name, count] : faults_)
            std::printf("  %s: %d\n", name.c_str(), count);
        std::printf("line lost and up again: %ld\nworst time to recover: %.1f s (%s)\n",
                    recoveries_, worst_, worstFault_.c_str());
        std::printf("dials: %ld, outcomes: %ld\n", counting_->dials, counting_->outcomes);
        for (const auto& [name, count] : outcomesWithoutDial_) {
            if (count > 0)
                std::printf("  outcomes of activations nobody dialled, after %s: %d\n",
                            name.c_str(), count);
        }
        std::printf("ticks: %ld, log lines: %ld, largest log window: %zu\n", ticks_, lines_,
                    largestWindow_);
        std::printf("RSS start: %ld kB, end: %ld kB\n", rssStart_, rssEnd);
        if (rssStart_ > 0 && rssEnd > rssStart_ + 4096)
            Fail("resident memory grew by " + std::to_string(rssEnd - rssStart_) + " kB");
        for (const auto& failure : failures_)
            std::printf("FAILED: %s\n", failure.c_str());
        std::printf("%s\n", failures_.empty() ? "soak passed" : "soak FAILED");
    }

    void Fail(const std::string& what) {
        failures_.push_back(what);
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    std::chrono::seconds duration_;
    std::mt19937 random_;
    std::string script_;
    testing::FakePorts fakes_;
    std::unique_ptr<NetworkManagerDialer> dialer_;
    std::unique_ptr<CountingDialer> counting_;
    std::unique_ptr<testing::WiredCore> core_;
    QTimer ticker_;
    std::string current_;
    std::map<std::string, int> faults_;
    std::map<std::string, int> outcomesWithoutDial_;
    std::vector<std::string> failures_;
    long lines_ = 0;
    long stoppedAt_ = 0;
    long ticks_ = 0;
    long recoveries_ = 0;
    Clock::time_point lastConnected_;
    Clock::time_point lastLost_;
    std::size_t largestWindow_ = 0;
    double worst_ = 0;
    std::string worstFault_;
    long rssStart_ = 0;
};

}  // namespace
}  // namespace vellicord

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [SEED]\n", argv[0]);
        return 2;
    }
    const auto duration = std::chrono::seconds(std::strtol(argv[1], nullptr, 10));
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                   : std::random_device{}();
    std::printf("seed: %u\n", seed);
    vellicord::Soak soak(duration, seed);
    return soak.Run();
}

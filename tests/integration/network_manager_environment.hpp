#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace vellicord::testing {

// NetworkManager runs in a network namespace of its own (tests/integration/nm-testenv.sh).
// The dialer reads the link's byte counters from /sys/class/net, as the program
// does beside the system's NetworkManager, and that shows NetworkManager's
// interfaces only from inside its namespace. So each test runs twice: the outer
// run starts a fresh environment and runs the same test again inside it
// (`ip netns exec` also mounts that namespace's /sys), where the body runs.
class NetworkManagerEnvironmentTest : public ::testing::Test {
  protected:
    static constexpr const char* kInsideVariable = "VELLICORD_NMT_INSIDE";

    // The namespace and folder of this run's environment, named after the
    // outer run's process, so that runs on one machine keep apart; the inner
    // run is told them.
    static std::string Namespace() {
        const char* name = std::getenv("NMT_NS");
        return name != nullptr ? name : "nmt-" + std::to_string(getpid());
    }
    static std::string PeerNamespace() { return Namespace() + "-peer"; }
    static std::string Folder() {
        const char* folder = std::getenv("NMT_DIR");
        return folder != nullptr ? folder : "/tmp/vellicord-nm-testenv-" + std::to_string(getpid());
    }

    // The test environment's script, to run with one of its commands.
    static std::string Script() {
        return "NMT_DIR=" + Folder() + " NMT_NS=" + Namespace() +
               " " VELLICORD_SOURCE_DIR "/tests/integration/nm-testenv.sh";
    }

    static int Shell(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void SetUp() override {
        if (Inside())
            application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }

    static bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

    // Runs `body` inside the namespace beside a fresh NetworkManager.
    void InNamespace(const std::function<void()>& body) {
        if (Inside()) {
            body();
            return;
        }
        const std::string missing = Missing();
        if (!missing.empty()) {
            if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true")
                FAIL() << "cannot run the NetworkManager tests: " << missing;
            GTEST_SKIP() << "needs " << missing;
        }
        ASSERT_EQ(Shell(Script() + " start > /dev/null"), 0)
            << "the test environment did not start";
        const int result = RunInside();
        if (result != 0)
            Shell("tail -n 40 " + Folder() + "/logs/nm.log");
        Shell(Script() + " stop");
        ASSERT_EQ(result, 0) << "the test failed inside the namespace (see above)";
    }

    // Runs the event loop until `done` holds or the limit runs out.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        QDeadlineTimer deadline(limit);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        return true;
    }

    // Lets events that should not come have their chance to come.
    static void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(1500)) {
        WaitFor([] { return false; }, time);
    }

  private:
    static std::string Missing() {
        if (geteuid() != 0)
            return "root (network namespaces and a private NetworkManager)";
        for (const char* tool :
             {"NetworkManager", "nmcli", "dbus-daemon", "dbus-send", "ip", "unshare", "ping"}) {
            if (Shell(std::string("command -v ") + tool + " > /dev/null 2>&1") != 0)
                return std::string("the program ") + tool +
                       " (scripts/install-deps.sh --test installs it)";
        }
        return {};
    }

    static int RunInside() {
        char self[PATH_MAX] = {};
        const auto length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return -1;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return Shell("ip netns exec " + Namespace() + " env " + kInsideVariable +
                     "=1 NMT_NS=" + Namespace() + " NMT_DIR=" + Folder() +
                     " DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + Folder() + "/system_bus_socket '" +
                     self + "' --gtest_filter=" + test->test_suite_name() + "." + test->name());
    }

    int argc_ = 1;
    char name_[24] = "network_manager_test";
    char* argv_[1] = {name_};
    std::unique_ptr<QCoreApplication> application_;
};

}  // namespace vellicord::testing

/*
 * Tests LogindSystemRestart against a fake logind on a private dbus-daemon. FakeLogind is served
 * as a virtual object from a worker thread, because the adapter's calls block the test's thread
 * until they get an answer. The fake logs each method with its arguments; a test sets its answer
 * to the Can* questions or makes it refuse the shutdown itself. Each test then checks the calls
 * logind received and what the fake message box was given.
 */
#include "platform/logind_system_restart.hpp"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fakes/fake_message_box.hpp"
#include "integration/server_process.hpp"
#include "platform/host_name.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Answers as logind's Manager would, and records every call instead of
// shutting anything down.
class FakeLogind : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }

    // Logs every call as "Method(arg,...)"; Can* methods get answer_ as their reply, and other
    // methods get an AccessDenied error when refuse_ is set, otherwise an empty reply. Returning
    // true marks the message as handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString method = message.member();
        QStringList arguments;
        for (const QVariant& argument : message.arguments())
            arguments << argument.toString();
        // The worker thread writes here while the test thread reads Calls and sets the answer,
        // hence the mutex.
        std::lock_guard lock(mutex_);
        calls_.push_back((method + "(" + arguments.join(",") + ")").toStdString());
        if (method.startsWith("Can"))
            connection.send(message.createReply(answer_));
        else if (refuse_)
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied",
                                                     "Interactive authentication required."));
        else
            connection.send(message.createReply());
        return true;
    }

    void Answer(const QString& answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    void RefuseShutdown() {
        std::lock_guard lock(mutex_);
        refuse_ = true;
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    QString answer_ = "yes";
    bool refuse_ = false;
    std::vector<std::string> calls_;
};

// A private message bus with a fake logind on it, served from its own thread
// while the adapter's calls block the test's thread.
class LogindSystemRestartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* daemon = "/usr/bin/dbus-daemon";
        if (!std::filesystem::exists(daemon)) {
            // Missing dbus-daemon fails the test under CI and skips it elsewhere.
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "dbus-daemon is missing (Debian package dbus)";
            GTEST_SKIP() << "dbus-daemon is missing (Debian package dbus)";
        }
        const std::string socket = directory.path().toStdString() + "/bus";
        const std::string address = "unix:path=" + socket;
        bus = std::make_unique<testing::ServerProcess>(std::vector<std::string>{
            daemon, "--session", "--nofork", "--nopidfile", "--address=" + address});
        for (int i = 0; i < 250 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));

        server = QDBusConnection::connectToBus(QString::fromStdString(address), "logind");
        client = QDBusConnection::connectToBus(QString::fromStdString(address), "client");
        ASSERT_TRUE(server.isConnected() && client.isConnected()) << "private bus did not start";
        // The object must live on the worker thread so that it can answer while RestartComputer
        // blocks the test thread.
        logind.moveToThread(&worker);
        worker.start();
        ASSERT_TRUE(server.registerVirtualObject("/org/freedesktop/login1", &logind));
        ASSERT_TRUE(server.registerService("org.freedesktop.login1"));
        restart = std::make_unique<LogindSystemRestart>(client, messageBox);
    }

    void TearDown() override {
        // Takes things down in order: the adapter, then the object and both connections, and the
        // worker thread last.
        restart.reset();
        server.unregisterObject("/org/freedesktop/login1");
        QDBusConnection::disconnectFromBus("logind");
        QDBusConnection::disconnectFromBus("client");
        worker.quit();
        worker.wait();
    }

    int argc = 1;
    char name[16] = "logind_test";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    QTemporaryDir directory;
    std::unique_ptr<testing::ServerProcess> bus;
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
    QThread worker;
    FakeLogind logind;
    fakes::FakeMessageBox messageBox;
    std::unique_ptr<LogindSystemRestart> restart;
};

QString Upper(const std::string& text) {
    return QString::fromStdString(text).toUpper();
}

TEST_F(LogindSystemRestartTest, TheLocalNameInAnyFormAsksLogindThenReboots) {
    const std::string local = restart->LocalComputerName();
    ASSERT_EQ(local, HostName());
    // The four forms are the name as it is, upper-cased, and each of those with two leading
    // backslashes.
    for (const std::string& name :
         {local, Upper(local).toStdString(), "\\\\" + local, "\\\\" + Upper(local).toStdString()}) {
        EXPECT_TRUE(restart->RestartComputer(name, true, true, true, 0, "")) << name;
    }
    // Each of the four names gives one CanReboot question followed by Reboot(false).
    EXPECT_THAT(logind.Calls(),
                ElementsAre("CanReboot()", "Reboot(false)", "CanReboot()", "Reboot(false)",
                            "CanReboot()", "Reboot(false)", "CanReboot()", "Reboot(false)"));
    EXPECT_THAT(messageBox.shown, IsEmpty());
}

TEST_F(LogindSystemRestartTest, WithoutAdjustPrivilegeOrForAnotherMachineNothingIsAsked) {
    // Called with the name alone, or for another machine, the adapter asks logind nothing and
    // shows nothing.
    EXPECT_FALSE(restart->RestartComputer(restart->LocalComputerName()));
    EXPECT_FALSE(restart->RestartComputer("\\\\some-other-machine", true, true, true));
    EXPECT_THAT(logind.Calls(), IsEmpty());
    EXPECT_THAT(messageBox.shown, IsEmpty());
}

TEST_F(LogindSystemRestartTest, ARefusalAtThePrivilegeStepIsShownWithTheStepsName) {
    // Any answer other than "yes" stops the restart at the CanReboot step, and that answer appears
    // in the message.
    logind.Answer("challenge");
    EXPECT_FALSE(restart->RestartComputer(restart->LocalComputerName(), true, true, true));
    EXPECT_THAT(logind.Calls(), ElementsAre("CanReboot()"));
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "CanReboot Error: challenge");
    EXPECT_EQ(messageBox.shown[0].buttons, MessageBoxButtons::Ok);
}

TEST_F(LogindSystemRestartTest, NoLogindOnTheBusIsShownAsAnError) {
    // With logind's name gone the call fails on the bus, and the error text follows the step's
    // prefix.
    server.unregisterService("org.freedesktop.login1");
    EXPECT_FALSE(restart->RestartComputer(restart->LocalComputerName(), true, true, true));
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text.rfind("CanReboot Error: ", 0), 0u);
    // 17 is the length of "CanReboot Error: ", so the message holds some error text after it.
    EXPECT_GT(messageBox.shown[0].text.size(), 17u);
}

TEST_F(LogindSystemRestartTest, ARefusedRequestIsSilent) {
    // Only Reboot is refused; that refusal returns false without a message box.
    logind.RefuseShutdown();
    EXPECT_FALSE(restart->RestartComputer(restart->LocalComputerName(), true, true, true));
    EXPECT_THAT(logind.Calls(), ElementsAre("CanReboot()", "Reboot(false)"));
    EXPECT_THAT(messageBox.shown, IsEmpty());
}

TEST_F(LogindSystemRestartTest, PowerOffDelayAndMessageMapToLogindsOwnCalls) {
    const auto before = std::chrono::system_clock::now();
    // With these arguments the adapter asks CanPowerOff, sets the wall message and schedules a
    // power-off rather than rebooting.
    EXPECT_TRUE(restart->RestartComputer(restart->LocalComputerName(), false, false, true, 60,
                                         "Back soon"));
    const std::vector<std::string> calls = logind.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "CanPowerOff()");
    EXPECT_EQ(calls[1], "SetWallMessage(Back soon,true)");
    const std::string prefix = "ScheduleShutdown(poweroff,";
    ASSERT_EQ(calls[2].rfind(prefix, 0), 0u);
    // stoll reads the leading digits and stops at the closing ")".
    const long long when = std::stoll(calls[2].substr(prefix.size()));
    // The earliest allowed time, in microseconds since the epoch: 60 s after `before`. The check
    // below allows 10'000'000 µs (10 s) of slack.
    const long long expected = std::chrono::duration_cast<std::chrono::microseconds>(
                                   (before + std::chrono::seconds(60)).time_since_epoch())
                                   .count();
    EXPECT_GE(when, expected);
    EXPECT_LT(when, expected + 10'000'000);
}

}  // namespace
}  // namespace vellicord

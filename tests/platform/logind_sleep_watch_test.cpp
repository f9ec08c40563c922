/*
 * Checks that LogindSleepWatch reports PrepareForSleep signals from logind's bus name only. The
 * test runs its own dbus-daemon on a socket in a temporary folder and opens three named
 * connections to it. One of them owns logind's name, one is a stranger, and the third is the
 * client the watch listens on. The callback records each sleeping flag in order.
 */
#include "platform/logind_sleep_watch.hpp"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "integration/server_process.hpp"
#include "platform/needed_tool.hpp"

namespace vellicord {
namespace {

using ::testing::ElementsAre;

// logind's sleep signal on a private message bus, sent by a connection that
// owns logind's name, as logind itself would; one from anyone else is ignored.
TEST(LogindSleepWatch, TellsOfTheSleepAndTheWakeFromLogindOnly) {
    VELLICORD_NEED_TOOL(std::filesystem::exists("/usr/bin/dbus-daemon"),
                        "dbus-daemon is missing (Debian package dbus)");
    int argc = 1;
    char name[] = "sleep_watch_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QTemporaryDir directory;
    const std::string socket = directory.path().toStdString() + "/bus";
    // --nofork keeps the daemon as the child that ServerProcess holds, and the socket goes into
    // the temporary folder.
    const testing::ServerProcess bus({"/usr/bin/dbus-daemon", "--session", "--nofork",
                                      "--nopidfile", "--address=unix:path=" + socket});
    // Waits up to 250 × 20 ms = 5 s for the daemon to create its socket.
    for (int i = 0; i < 250 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const QString address = QString::fromStdString("unix:path=" + socket);
    QDBusConnection logind = QDBusConnection::connectToBus(address, "logind");
    QDBusConnection stranger = QDBusConnection::connectToBus(address, "stranger");
    const QDBusConnection client = QDBusConnection::connectToBus(address, "client");
    ASSERT_TRUE(logind.isConnected() && stranger.isConnected() && client.isConnected());
    // Only `logind` owns the well-known name, so only its signals match the watch's sender.
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    std::vector<bool> told;
    const LogindSleepWatch watch(client, [&](bool sleeping) { told.push_back(sleeping); });
    const auto send = [](QDBusConnection& connection, bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << start;
        connection.send(signal);
    };
    // The stranger sends first: if its signal were accepted, `told` would begin with an extra
    // true.
    send(stranger, true);
    send(logind, true);
    send(logind, false);
    // Signals arrive through the event loop, so it is run for up to 200 × 10 ms = 2 s, or until
    // two reports have come.
    for (int i = 0; i < 200 && told.size() < 2; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more pass lets a stray extra signal show up before the check.
    QCoreApplication::processEvents();
    EXPECT_THAT(told, ElementsAre(true, false));
}

}  // namespace
}  // namespace vellicord

/*
 * Tests SystemNetMessenger. A destination naming this computer or the current user becomes a
 * desktop notification over D-Bus; any other destination goes to an smbclient program, which gets
 * the destination as an argument and the text on its input. Each fixture test gets a fresh folder
 * under /tmp and its own dbus-daemon, and smbclient is replaced by a shell script that writes
 * files beside itself, so results are read back from the file system. PumpUntil runs the Qt event
 * loop until a condition holds. Teardown drops both named bus connections before the daemon stops
 * and the folder goes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "integration/server_process.hpp"
#include "platform/needed_tool.hpp"
#include "platform/pump_until.hpp"
#include "platform/system_net_messenger.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that is not there yet yields an empty string rather than an error, so the pid-file waits
// below keep looping until the script has written something.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

using testing::PumpUntil;

std::string CurrentUser() {
    // The effective user's login name, which the messenger treats as a local destination.
    return getpwuid(geteuid())->pw_name;
}

TEST(DestinationRuleTest, ThisComputerOrItsUserInAnyLetterCase) {
    struct Case {
        std::string destination;
        bool local;
    };
    // A destination is local if it equals the full host name or the host's first label, or if it
    // equals the user name, in any letter case. "box.other" shares the first label but not the
    // rest, and "alic" is only a prefix, so both are remote.
    for (const Case& c : {Case{"box.home.lan", true}, Case{"BOX", true}, Case{"Box.Home.Lan", true},
                          Case{"alice", true}, Case{"ALICE", true}, Case{"box.other", false},
                          Case{"desk2", false}, Case{"alic", false}, Case{"", false}}) {
        EXPECT_EQ(IsThisComputerOrUser(c.destination, "box.home.lan", "alice"), c.local)
            << c.destination;
    }
    // An empty destination stays remote even when the host and user names are empty as well.
    EXPECT_FALSE(IsThisComputerOrUser("", "", ""));
}

// Stands in for the desktop's notification service.
class FakeNotifications : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    // Only Notify is handled; returning false for anything else leaves that message unhandled. The
    // arguments are stored under the mutex because Qt may call this from its D-Bus thread while
    // the test thread reads Calls. The reply carries an id so the sender's call completes.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify"))
            return false;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(message.arguments());
        }
        connection.send(message.createReply(QVariant::fromValue(1u)));
        return true;
    }
    // Returns a copy, so callers can inspect it without holding the lock.
    std::vector<QList<QVariant>> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::vector<QList<QVariant>> calls_;
};

class NetMessengerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vellicord-netsend-XXXXXX";
        // mkdtemp fills in the X's inside pattern and returns that same buffer, so folder_ must
        // copy the path before pattern goes out of scope.
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // Connections are dropped by name before bus_ stops the daemon, so none outlives its bus.
        // The folder holding the socket and scripts is removed last.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        bus_.reset();
        fs::remove_all(folder_);
    }

    // A private bus of our own, so no real desktop sees the test.
    bool StartBus() {
        const std::string socket = (folder_ / "bus").string();
        bus_ = std::make_unique<testing::ServerProcess>(
            std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--address=unix:path=" + socket});
        address_ = QString::fromStdString("unix:path=" + socket);
        // Ready once the socket file exists and the "service" connection succeeds. That connection
        // stays registered under its name, so Connection("service") later returns the same one.
        return PumpUntil([&] {
            return fs::exists(socket) &&
                   QDBusConnection::connectToBus(address_, QStringLiteral("service")).isConnected();
        });
    }
    QDBusConnection Connection(const char* name) {
        return QDBusConnection::connectToBus(address_, QString::fromLatin1(name));
    }

    // A stand-in for smbclient that records its arguments and input.
    QString FakeSmbClient(const std::string& body) {
        const fs::path script = folder_ / "smbclient";
        // Each script finds its own path in $0 and names its output files after it, e.g.
        // smbclient.ran or smbclient.pid.
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
        return QString::fromStdString(script.string());
    }

    int argc_ = 1;
    char name_[16] = "net_messenger";
    char* argv_[1] = {name_};
    // The argument members are declared first so they are initialised before the application,
    // which keeps a reference to argc_.
    QCoreApplication application_{argc_, argv_};
    fs::path folder_;
    std::unique_ptr<testing::ServerProcess> bus_;
    QString address_;
};

TEST_F(NetMessengerTest, MessageForThisUserBecomesADesktopNotification) {
    VELLICORD_NEED_TOOL(fs::exists("/usr/bin/dbus-daemon"),
                        "dbus-daemon is not installed (package dbus)");
    ASSERT_TRUE(StartBus());
    FakeNotifications service;
    QDBusConnection serviceBus = Connection("service");
    ASSERT_TRUE(serviceBus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                 &service));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // smbclient must not be asked for a local destination.
    SystemNetMessenger messenger(Connection("client"), FakeSmbClient("touch \"$0.ran\"\n"));

    // The CR LF splits the text into the notification's summary and body.
    messenger.Send(CurrentUser(),
                   "Vellicord: Connection lost!\r\nNext connection attempt at "
                   "05/12/2026 21:14:00");

    ASSERT_TRUE(PumpUntil([&] { return !service.Calls().empty(); }));
    const QList<QVariant> call = service.Calls().front();
    // Notify takes eight arguments: application name at 0, summary at 3, body at 4 and expiry
    // timeout at 7, where -1 leaves the timeout to the notification server.
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), QStringLiteral("Vellicord"));
    EXPECT_EQ(call[3].toString(), QStringLiteral("Vellicord: Connection lost!"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("Next connection attempt at 05/12/2026 21:14:00"));
    EXPECT_EQ(call[7].toInt(), -1);
    // No marker file means the script never ran for the local destination.
    EXPECT_FALSE(fs::exists(folder_ / "smbclient.ran"));
}

TEST_F(NetMessengerTest, OtherDestinationGoesToTheSmbClientOnItsInput) {
    // One argument per line goes to the args file. The input is written under a temporary name and
    // then renamed, so the wait below never sees a half-written file.
    const QString client = FakeSmbClient(
        "printf '%s\\n' \"$@\" > \"$0.args\"\n"
        "cat > \"$0.tmp\" && mv \"$0.tmp\" \"$0.stdin\"\n");
    // A connection by that name was never opened, so only the smbclient route is available.
    SystemNetMessenger messenger(QDBusConnection(QStringLiteral("nothing")), client);

    messenger.Send("desk2", "Vellicord: Connection lost!\r\nNext connection attempt at x");

    ASSERT_TRUE(PumpUntil([&] { return fs::exists(folder_ / "smbclient.stdin"); }));
    EXPECT_EQ(ReadFile(folder_ / "smbclient.args"), "--no-pass\n--message=desk2\n");
    // The CR LF of the text reaches the client as a single LF.
    EXPECT_EQ(ReadFile(folder_ / "smbclient.stdin"),
              "Vellicord: Connection lost!\nNext connection attempt at x");
}

TEST_F(NetMessengerTest, ClientThatHangsIsStoppedAfterTheLimit) {
    // exec makes sleep take over the shell's pid, so the pid file names the very process the
    // messenger must end.
    const QString client = FakeSmbClient("echo $$ > \"$0.pid\"\nexec sleep 60\n");
    SystemNetMessenger messenger(QDBusConnection(QStringLiteral("nothing")), client, 300ms);

    messenger.Send("desk2", "text");

    ASSERT_TRUE(PumpUntil([&] { return !ReadFile(folder_ / "smbclient.pid").empty(); }));
    const pid_t pid = std::stoi(ReadFile(folder_ / "smbclient.pid"));
    // Signal 0 only tests existence. kill keeps succeeding on an unreaped zombie, so success here
    // also means the messenger reaped the client. Three seconds leaves ample room over the 300 ms
    // limit.
    EXPECT_TRUE(PumpUntil([&] { return kill(pid, 0) != 0; }, 3s)) << "the client still runs";
}

TEST_F(NetMessengerTest, ClientStillRunningIsStoppedWhenTheMessengerGoes) {
    const QString client = FakeSmbClient("echo $$ > \"$0.pid\"\nexec sleep 60\n");
    pid_t pid = 0;
    {
        SystemNetMessenger messenger(QDBusConnection(QStringLiteral("nothing")), client);
        messenger.Send("desk2", "text");
        ASSERT_TRUE(PumpUntil([&] { return !ReadFile(folder_ / "smbclient.pid").empty(); }));
        pid = std::stoi(ReadFile(folder_ / "smbclient.pid"));
    }
    // Checked straight after the destructor with no event pumping, so the destructor itself must
    // end and reap the client.
    EXPECT_NE(kill(pid, 0), 0) << "the client outlived the messenger";
}

// No notification service, no client, no destination: nothing happens, at once.
TEST_F(NetMessengerTest, UndeliverableMessagesAreDroppedSilently) {
    // The client path does not exist and the connection is not open, so neither route can deliver.
    SystemNetMessenger messenger(QDBusConnection(QStringLiteral("nothing")),
                                 QString::fromStdString((folder_ / "no-such-client").string()));
    EXPECT_NO_THROW(messenger.Send(CurrentUser(), "text"));
    EXPECT_NO_THROW(messenger.Send("desk2", "text"));
    EXPECT_NO_THROW(messenger.Send("", "text"));
    // Events the sends queued are run while the messenger is still alive.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace vellicord

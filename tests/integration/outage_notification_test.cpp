// The outage's desktop notification as a real notification daemon (dunst,
// on a virtual X display) gets it over a private session bus, watched with
// dbus-monitor.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/command_output.hpp"
#include "integration/server_process.hpp"
#include "integration/virtual_display.hpp"
#include "integration/wired_core.hpp"
#include "platform/desktop_notification.hpp"
#include "platform/needed_tool.hpp"
#include "platform/pump_until.hpp"
#include "platform/system_net_messenger.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ServerProcess;

// One Notify call as the bus carried it, with the number the daemon gave.
struct Notification {
    std::uint32_t replaces = 0;
    std::string summary;
    std::string body;
    std::uint32_t id = 0;
};

// The Notify calls and their replies in dbus-monitor's output. Only the
// call's own arguments stand three spaces in; the hints' go deeper.
std::vector<Notification> NotifyCalls(const std::string& monitorOutput) {
    static const std::regex call(
        R"re(^method call .* sender=(\S+) .*serial=(\d+) .*member=Notify$)re");
    static const std::regex reply(
        R"re(^method return .* destination=(\S+) .*reply_serial=(\d+)$)re");
    static const std::regex argument(R"re(^   (string "(.*)"|uint32 (\d+)|int32 .*|array .*)$)re");
    std::vector<Notification> calls;
    std::vector<std::string> keys;  // sender and serial of each call
    std::istringstream lines(monitorOutput);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, call)) {
            keys.push_back(match[1].str() + "#" + match[2].str());
            std::vector<std::string> values;
            std::string text;
            while (values.size() < 5 && std::getline(lines, text) &&
                   std::regex_match(text, match, argument))
                values.push_back(match[2].matched ? match[2].str() : match[3].str());
            if (values.size() == 5)
                calls.push_back({std::uint32_t(std::stoul(values[1])), values[3], values[4]});
            else
                keys.pop_back();
        } else if (std::regex_match(line, match, reply)) {
            const std::string key = match[1].str() + "#" + match[2].str();
            std::string number;
            std::getline(lines, number);
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == key && number.rfind("   uint32 ", 0) == 0)
                    calls[i].id = std::uint32_t(std::stoul(number.substr(10)));
        }
    }
    return calls;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

using testing::CommandOutput;

using testing::PumpUntil;

class OutageNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool :
             {testing::VirtualDisplay::kXvfb, testing::VirtualDisplay::kXdotool, "/usr/bin/dunst",
              "/usr/bin/dbus-daemon", "/usr/bin/dbus-monitor", "/usr/bin/dunstctl"})
            VELLICORD_NEED_TOOL(fs::exists(tool), std::string(tool) +
                                                      " is not installed (packages xvfb, xdotool, "
                                                      "dunst, dbus)");
        ASSERT_TRUE(StartDisplay()) << "Xvfb did not report a display";
        const std::string socket = folder / "bus";
        address = "unix:path=" + socket;
        // A bus that starts no service by itself: only the dunst started here answers.
        std::ofstream(folder / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>"
            << address
            << "</listen><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>\n";
        bus = std::make_unique<ServerProcess>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--config-file=" + (folder / "bus.conf"), "--nofork",
            "--nopidfile"});
        ASSERT_TRUE(PumpUntil([&] { return fs::exists(socket); })) << "no session bus";
        monitor = std::make_unique<ServerProcess>(std::vector<std::string>{
            "/bin/sh", "-c",
            "exec /usr/bin/dbus-monitor --address " + address + " > " + (folder / "monitor.txt")});
        ASSERT_TRUE(PumpUntil([&] { return !ReadFile(folder / "monitor.txt").empty(); }));
        daemon = std::make_unique<ServerProcess>(
            std::vector<std::string>{"/usr/bin/env", "HOME=" + folder.Path(), "DISPLAY=" + display,
                                     "DBUS_SESSION_BUS_ADDRESS=" + address, "/usr/bin/dunst"});
        ASSERT_TRUE(PumpUntil([&] { return !Displayed().empty(); })) << "dunst did not start";
    }

    bool StartDisplay() {
        display = screen.Start("800x600x24");
        return !display.empty();
    }

    // How many notifications dunst shows now; empty while it does not answer.
    std::string Displayed() {
        std::string count = CommandOutput("DBUS_SESSION_BUS_ADDRESS='" + address +
                                          "' /usr/bin/dunstctl count displayed 2>/dev/null");
        while (!count.empty() && count.back() == '\n')
            count.pop_back();
        return count;
    }
    std::vector<Notification> Seen() { return NotifyCalls(ReadFile(folder / "monitor.txt")); }
    // Waits until `count` Notify calls have had their reply.
    bool Answered(std::size_t count) {
        return PumpUntil([&] {
            const auto seen = Seen();
            return seen.size() >= count && seen[count - 1].id != 0;
        });
    }

    void Tick() {
        fakes.clock.AdvanceSeconds(10);
        core->form.Timer_Timer();
    }

    int argc = 1;
    char name[8] = "notice";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    vellicord::testing::TempFolder folder;
    std::string display;
    std::string address;
    testing::VirtualDisplay screen;
    std::unique_ptr<ServerProcess> bus;
    std::unique_ptr<ServerProcess> monitor;
    std::unique_ptr<ServerProcess> daemon;
    vellicord::testing::FakePorts fakes;
    std::unique_ptr<DesktopNotification> notifier;
    std::unique_ptr<SystemNetMessenger> messenger;
    std::unique_ptr<vellicord::testing::WiredCore> core;
};

// An outage with the notification off shows nothing; then one outage shows
// one notification, moved in place after a refused re-dial and replaced by
// "Connection restored"; the network message for this user stays away; the
// next outage gets a notification of its own.
TEST_F(OutageNotificationTest, OnePerOutageReplacedWhenTheLineIsBackAndNoneWhenSwitchedOff) {
    const QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("notice"));
    ASSERT_TRUE(connection.isConnected());
    notifier = std::make_unique<DesktopNotification>(connection);
    messenger = std::make_unique<SystemNetMessenger>(
        connection, QString::fromStdString(folder / "no-smbclient"));
    vellicord::testing::CorePorts ports = fakes.Ports();
    ports.notifier = notifier.get();
    ports.messenger = messenger.get();
    core = std::make_unique<vellicord::testing::WiredCore>(ports, "/logs");
    fakes.settings.Set("FirstRun", "0");
    fakes.settings.Set("PhoneEntry", "DSL");
    fakes.dialer.phoneBook = {"DSL"};
    fakes.dialer.entryName = "DSL";
    fakes.dialer.state = connection_state::Connected;
    fakes.dialer.ipAddress = "10.0.0.2";
    fakes.settings.Set("KeepConnected", "1");
    fakes.settings.Set("RebootOn", "0");
    fakes.dialer.dialResult = 1;  // every re-dial refused at once
    core->form.Form_Load();
    Tick();

    fakes.settings.Set("LossNotification", "0");
    fakes.dialer.state = connection_state::NoConnection;
    Tick();
    Tick();
    fakes.dialer.RaiseConnect();
    Tick();

    fakes.settings.Set("LossNotification", "1");
    fakes.settings.Set("NetSend", "1");
    fakes.settings.Set("NetSendDestination", getpwuid(geteuid())->pw_name);
    fakes.dialer.state = connection_state::NoConnection;
    Tick();  // lost, and re-dialled at once: nothing due later to name
    const std::string nextAttempt =
        "Next connection attempt at " + FormatGeneralDateTime(core->form.State().NextAttemptTime);
    // The refused re-dial set the next attempt. The change goes before the
    // daemon's number for the notification has been read: it must wait for it.
    Tick();
    Tick();
    ASSERT_TRUE(Answered(2));
    fakes.dialer.RaiseConnect();
    ASSERT_TRUE(Answered(3));
    EXPECT_EQ(Displayed(), "1");

    fakes.dialer.state = connection_state::NoConnection;
    Tick();
    ASSERT_TRUE(Answered(4));

    const std::vector<Notification> seen = Seen();
    ASSERT_EQ(seen.size(), 4u);
    const std::uint32_t first = seen[0].id;
    EXPECT_EQ(seen[0].replaces, 0u);
    EXPECT_EQ(seen[0].summary, "Vellicord: Connection lost!");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].replaces, first);
    EXPECT_EQ(seen[1].summary, "Vellicord: Connection lost!");
    EXPECT_EQ(seen[1].body, nextAttempt);
    EXPECT_EQ(seen[2].replaces, first);
    EXPECT_EQ(seen[2].summary, "Connection restored");
    EXPECT_EQ(seen[2].body, "The line was down for 20 s.");
    EXPECT_EQ(seen[2].id, first);
    EXPECT_EQ(seen[3].replaces, 0u);
    EXPECT_NE(seen[3].id, first);
}

}  // namespace
}  // namespace vellicord

// The real program in real notification areas on a virtual X display (Xvfb)
// with a private session bus: the XEmbed tray host trayer, whose icon is
// clicked with xdotool, and a StatusNotifierItem watcher and host, whose item
// and menu are driven over D-Bus as the host does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/command_output.hpp"
#include "integration/program_run.hpp"
#include "integration/virtual_display.hpp"
#include "integration/wait_for.hpp"
#include "platform/needed_tool.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramRun;
using testing::ServerProcess;

constexpr const char* kXvfb = testing::VirtualDisplay::kXvfb;
constexpr const char* kTrayer = testing::VirtualDisplay::kTrayer;
constexpr const char* kXdotool = testing::VirtualDisplay::kXdotool;
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kDbusSend = "/usr/bin/dbus-send";
constexpr const char* kDbusMonitor = "/usr/bin/dbus-monitor";
constexpr const char* kWatcher = "/usr/bin/status-notifier-watcher";
constexpr const char* kSniHost = "/usr/bin/gtk-sni-tray-standalone";
// trayer's panel on the 1024 x 768 screen: the top right 200 x 40.
constexpr int kPanelLeft = 1024 - 200;
constexpr int kPanelHeight = 40;
// The main window names the simulated line the tests run on; the dialog and
// message boxes carry the bare caption.
constexpr const char* kWindowTitle = "'^Vellicord v1\\.0( \\(simulated line\\))?$'";

using testing::CommandOutput;

// xdotool with a bound: its --sync waits for a window that may never come.
std::string Xdotool(const std::string& arguments) {
    return CommandOutput("timeout 10 " + std::string(kXdotool) + " " + arguments);
}

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

Place WindowPlace(const std::string& window) {
    Place place;
    std::istringstream lines(Xdotool("getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X")
            place.x = value;
        else if (name == "Y")
            place.y = value;
        else if (name == "WIDTH")
            place.width = value;
        else if (name == "HEIGHT")
            place.height = value;
    }
    return place;
}

bool Poll(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return testing::WaitFor(done, limit, 100ms);
}

// The program's shown windows titled with its caption (the main window, the
// dialog and message boxes all are), oldest first.
std::vector<std::string> ShownWindows() {
    std::vector<std::string> windows;
    std::istringstream found(Xdotool(std::string("search --onlyvisible --name ") + kWindowTitle));
    for (std::string window; found >> window;)
        windows.push_back(window);
    return windows;
}

// One entry of a menu published over com.canonical.dbusmenu.
struct MenuEntry {
    int id = 0;
    std::string label;
    int toggleState = -1;
};

// The entries of a GetLayout reply as dbus-send prints it.
std::vector<MenuEntry> ParseLayout(const std::string& reply) {
    std::vector<MenuEntry> entries;
    std::istringstream lines(reply);
    const std::regex structStart(R"(^\s*(variant\s+)?struct \{\s*$)");
    const std::regex number(R"(^\s*(variant\s+)?int32 (-?\d+)\s*$)");
    const std::regex text(R"re(^\s*variant\s+string "(.*)"\s*$)re");
    std::string line, key;
    bool idNext = false;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, structStart)) {
            idNext = true;
            continue;
        }
        if (idNext && std::regex_match(line, match, number)) {
            idNext = false;
            if (match[2] != "0")
                entries.push_back({std::stoi(match[2]), "", -1});
            continue;
        }
        idNext = false;
        if (line.find("string \"label\"") != std::string::npos ||
            line.find("string \"toggle-state\"") != std::string::npos) {
            key = line.find("label") != std::string::npos ? "label" : "toggle-state";
            continue;
        }
        if (!entries.empty() && key == "label" && std::regex_match(line, match, text))
            entries.back().label = match[1];
        if (!entries.empty() && key == "toggle-state" && std::regex_match(line, match, number))
            entries.back().toggleState = std::stoi(match[2]);
        key.clear();
    }
    return entries;
}

class DesktopTrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {kXvfb, kTrayer, kXdotool, kDbusDaemon, kDbusSend, kDbusMonitor})
            VELLICORD_NEED_TOOL(
                access(tool, X_OK) == 0,
                std::string(tool) + " is not installed (packages xvfb, trayer, xdotool, dbus)");
        ASSERT_TRUE(StartDisplay()) << "Xvfb did not report a display";
        ASSERT_TRUE(StartSessionBus()) << "dbus-daemon did not open its socket";
        // Paused at the start (no Autodial); once resumed, the first tick re-dials.
        std::ofstream(home / "config/Vellicord/Vellicord.ini")
            << "[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=0\nKeepConnected=1\n"
            << "VersionPageURL=http://127.0.0.1:" << ServerProcess::FreePort() << "\n";
    }

    bool StartDisplay() {
        display = screen_.Start("1024x768x24");
        // The tray hosts and xdotool find the display here; the program gets it passed.
        setenv("DISPLAY", display.c_str(), 1);
        return !display.empty();
    }

    bool StartSessionBus() {
        const std::string socket = home / "session-bus";
        bus = "unix:path=" + socket;
        bus_ = Quiet(std::string(kDbusDaemon) + " --session --nofork --nopidfile --address=" + bus);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        return Poll([&] { return std::filesystem::exists(socket); }, 5s);
    }

    void StartTrayer() { ASSERT_TRUE(screen_.StartTrayer()) << "trayer showed no panel"; }

    // The watcher first, then the host that registers with it.
    void StartStatusNotifierHost() {
        for (const char* tool : {kWatcher, kSniHost})
            VELLICORD_NEED_TOOL(access(tool, X_OK) == 0, std::string(tool) +
                                                             " is not installed (packages "
                                                             "haskell-status-notifier-item-utils, "
                                                             "haskell-gtk-sni-tray-utils)");
        watcher_ = Quiet(kWatcher);
        ASSERT_TRUE(Poll([] { return !Watcher("RegisteredStatusNotifierItems").empty(); }, 10s));
        // Without the accessibility bus, which it would start on the session bus.
        sniHost_ = Quiet(std::string("NO_AT_BRIDGE=1 ") + kSniHost);
        ASSERT_TRUE(Poll(
            [] {
                return Watcher("IsStatusNotifierHostRegistered").find("true") != std::string::npos;
            },
            10s));
    }

    static std::unique_ptr<ServerProcess> Quiet(const std::string& program) {
        return std::make_unique<ServerProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "exec env " + program + " >/dev/null 2>&1"});
    }

    static std::string Watcher(const std::string& property) {
        return CommandOutput(std::string(kDbusSend) +
                             " --session --print-reply --dest=org.kde.StatusNotifierWatcher "
                             "/StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "
                             "string:org.kde.StatusNotifierWatcher string:" +
                             property + " 2>/dev/null");
    }

    // The bus name of the first item registered with the watcher.
    static std::string RegisteredItem() {
        std::string item;
        Poll(
            [&] {
                std::smatch match;
                const std::string reply = Watcher("RegisteredStatusNotifierItems");
                if (!std::regex_search(reply, match, std::regex("string \"([^\"/]+)")))
                    return false;
                item = match[1];
                return true;
            },
            10s);
        return item;
    }

    static std::string ItemCall(const std::string& item, const std::string& path,
                                const std::string& call) {
        return CommandOutput(std::string(kDbusSend) +
                             " --session --print-reply --reply-timeout=3000 " + "--dest=" + item +
                             " " + path + " " + call + " 2>&1");
    }

    static std::vector<MenuEntry> ItemMenu(const std::string& item) {
        return ParseLayout(ItemCall(item, "/MenuBar",
                                    "com.canonical.dbusmenu.GetLayout int32:0 int32:-1 "
                                    "array:string:label,toggle-state"));
    }

    // As the host reports a click on an entry; the reply is not waited for,
    // since a command may open a modal message box first.
    static void ClickMenuEntry(const std::string& item, int id) {
        CommandOutput(std::string(kDbusSend) +
                      " --session --print-reply --reply-timeout=5000 --dest=" + item +
                      " /MenuBar com.canonical.dbusmenu.Event int32:" + std::to_string(id) +
                      " string:clicked variant:int32:0 uint32:0 >/dev/null 2>&1 &");
    }

    // The program's icon window once it sits in the tray host's panel.
    std::string DockedIcon(pid_t program) {
        std::string found;
        Poll(
            [&] {
                std::istringstream windows(Xdotool("search --pid " + std::to_string(program)));
                for (std::string window; windows >> window;) {
                    const Place place = WindowPlace(window);
                    if (place.x >= kPanelLeft && place.y < kPanelHeight && place.width > 0 &&
                        place.width <= kPanelHeight) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            10s);
        return found;
    }

    static std::string Centre(const std::string& window) {
        const Place place = WindowPlace(window);
        return std::to_string(place.x + place.width / 2) + " " +
               std::to_string(place.y + place.height / 2);
    }

    // Opens the icon's menu with a right click and picks the entry `downs`
    // steps down from the top with the keyboard.
    static void PickFromIconMenu(const std::string& icon, int downs) {
        Xdotool("mousemove " + Centre(icon) + " click 3");
        std::this_thread::sleep_for(500ms);
        std::string keys;
        for (int step = 0; step < downs; ++step)
            keys += " Down";
        Xdotool("key --delay 60" + keys + " Return");
    }

    static bool MainWindowShown() { return !ShownWindows().empty(); }

    // A second shown window: the dialog, or a message box, above the main window.
    static bool WindowCountReaches(std::size_t count) {
        return Poll([count] { return ShownWindows().size() >= count; }, 5s);
    }

    // Answers the newest shown window (a message box) with Return.
    static void AnswerNewestWithReturn() {
        const std::vector<std::string> windows = ShownWindows();
        ASSERT_FALSE(windows.empty());
        Xdotool("windowfocus --sync " + windows.back() + " key Return");
    }

    // The program on the test's display and session bus. Under the address
    // sanitizer, `qtOwnTrayItem` lets Qt's own StatusNotifierItem leave what
    // Qt 6.4 never frees: two of its D-Bus messages, allocated and lost wholly
    // inside libQt6DBus, whose stacks name no function to suppress. The
    // program's own item, used when the tray host comes later, is checked.
    std::unique_ptr<ProgramRun> StartProgram(const std::string& name, bool qtOwnTrayItem = false) {
        std::vector<std::string> environment;
        for (const std::string& setting :
             home.Environment({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"})) {
            if (setting.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
                setting.rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(setting);
        }
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            environment.push_back(std::string("ASAN_OPTIONS=") + options +
                                  (qtOwnTrayItem ? ":detect_leaks=0" : ""));
        return std::make_unique<ProgramRun>(std::vector<std::string>{"--dialer=simulated"},
                                            environment, home / name);
    }

    void ExpectCleanStop(ProgramRun& program) {
        EXPECT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();
        testing::ExpectStopLines(home.LogMessages());
    }

    std::string display;
    std::string bus;
    testing::ProgramHome home;
    testing::VirtualDisplay screen_;
    std::unique_ptr<ServerProcess> bus_;
    std::unique_ptr<ServerProcess> watcher_;
    std::unique_ptr<ServerProcess> sniHost_;
};

TEST_F(DesktopTrayTest, XEmbedIconDocksADoubleClickShowsTheWindowAndItsMenuDrivesTheCommands) {
    StartTrayer();
    auto program = StartProgram("program");
    const std::string icon = DockedIcon(program->Pid());
    ASSERT_FALSE(icon.empty()) << "the icon did not dock\n" << program->Errors();
    EXPECT_FALSE(MainWindowShown());

    Xdotool("mousemove " + Centre(icon) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(Poll(MainWindowShown, 5s));
    Xdotool("key --window " + ShownWindows().front() + " ctrl+h");
    EXPECT_TRUE(Poll([] { return !MainWindowShown(); }, 5s)) << "Hide did not put it away";

    // The menu: Show Vellicord, Paused, Configure..., History..., Shutdown.
    PickFromIconMenu(icon, 1);
    EXPECT_TRUE(Poll(MainWindowShown, 5s)) << "Show Vellicord";
    PickFromIconMenu(icon, 2);
    EXPECT_TRUE(home.WaitForLog("Attempting to re-connect to Simulated DSL", 15s))
        << "Paused did not resume monitoring\n"
        << home.Log();
    PickFromIconMenu(icon, 3);
    EXPECT_TRUE(WindowCountReaches(1)) << "Configure opened no dialog";
    const std::size_t before = ShownWindows().size();
    PickFromIconMenu(icon, 4);
    EXPECT_TRUE(Poll([] { return !Xdotool("search --onlyvisible --name ^History$").empty(); }, 5s))
        << "History opened no window";
    PickFromIconMenu(icon, 5);
    ASSERT_TRUE(WindowCountReaches(before + 1)) << "Shutdown asked nothing";
    AnswerNewestWithReturn();
    ExpectCleanStop(*program);
}

TEST_F(DesktopTrayTest, StatusNotifierItemActivatesOnOneClickAndPublishesTheCommandMenu) {
    StartStatusNotifierHost();
    auto program = StartProgram("program", true);
    const std::string item = RegisteredItem();
    ASSERT_FALSE(item.empty()) << "no item registered\n" << program->Errors();
    EXPECT_FALSE(MainWindowShown());

    ItemCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate int32:0 int32:0");
    ASSERT_TRUE(Poll(MainWindowShown, 5s)) << "one activation did not show the window";
    Xdotool("key --window " + ShownWindows().front() + " ctrl+h");
    EXPECT_TRUE(Poll([] { return !MainWindowShown(); }, 5s));

    std::map<std::string, MenuEntry> menu;
    for (const MenuEntry& entry : ItemMenu(item))
        menu[entry.label] = entry;
    std::vector<std::string> labels;
    for (const MenuEntry& entry : ItemMenu(item))
        labels.push_back(entry.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Vellicord", "Paused", "Configure\u2026",
                                                "History\u2026", "", "Shutdown"}));
    EXPECT_EQ(menu["Paused"].toggleState, 1);

    ClickMenuEntry(item, menu["Show Vellicord"].id);
    EXPECT_TRUE(Poll(MainWindowShown, 5s)) << "Show Vellicord";
    ClickMenuEntry(item, menu["Paused"].id);
    EXPECT_TRUE(Poll(
        [&] {
            for (const MenuEntry& entry : ItemMenu(item))
                if (entry.label == "Paused")
                    return entry.toggleState == 0;
            return false;
        },
        5s))
        << "the menu's mark does not follow Paused";
    EXPECT_TRUE(home.WaitForLog("Attempting to re-connect to Simulated DSL", 15s))
        << "Paused did not resume monitoring\n"
        << home.Log();
    ClickMenuEntry(item, menu["Configure\u2026"].id);
    EXPECT_TRUE(WindowCountReaches(1)) << "Configure opened no dialog";
    const std::size_t before = ShownWindows().size();
    ClickMenuEntry(item, menu["Shutdown"].id);
    ASSERT_TRUE(WindowCountReaches(before + 1)) << "Shutdown asked nothing";
    AnswerNewestWithReturn();
    ExpectCleanStop(*program);
}

TEST_F(DesktopTrayTest, ASecondStartShowsTheRunningProgramsWindowAndLeaves) {
    StartTrayer();
    auto program = StartProgram("first");
    ASSERT_FALSE(DockedIcon(program->Pid()).empty()) << program->Errors();
    ASSERT_FALSE(MainWindowShown());

    auto second = StartProgram("second");
    EXPECT_TRUE(ExitedWith(second->WaitForExit(10s), 0)) << second->Errors();
    EXPECT_EQ(second->Errors(), "");
    EXPECT_TRUE(Poll(MainWindowShown, 5s));
    program->Signal(SIGTERM);
    ExpectCleanStop(*program);
}

TEST_F(DesktopTrayTest, WithoutATrayTheWindowShowsAndALaterTrayStillGetsTheIcon) {
    auto program = StartProgram("program");
    EXPECT_TRUE(Poll(MainWindowShown, 15s)) << "nothing shown without a tray\n"
                                            << program->Errors();
    StartTrayer();
    EXPECT_FALSE(DockedIcon(program->Pid()).empty()) << "the icon did not dock later";
    program->Signal(SIGTERM);
    ExpectCleanStop(*program);
}

// With no watcher at the start Qt settles on an X tray for good; a watcher and
// host that come after the window has been shown still get an item of ours.
TEST_F(DesktopTrayTest, AStatusNotifierHostThatComesLaterGetsTheItemAndItsMenu) {
    auto program = StartProgram("program");
    ASSERT_TRUE(Poll(MainWindowShown, 15s)) << "nothing shown without a tray\n"
                                            << program->Errors();
    StartStatusNotifierHost();
    const std::string item = RegisteredItem();
    ASSERT_FALSE(item.empty()) << "no item registered\n" << program->Errors();
    const auto property = [&](const std::string& name) {
        return ItemCall(item, "/StatusNotifierItem",
                        "org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem "
                        "string:" +
                            name);
    };
    EXPECT_NE(property("ToolTip").find("string \"Vellicord - Disconnected\""), std::string::npos)
        << property("ToolTip");
    EXPECT_NE(property("IconPixmap").find("int32 22"), std::string::npos) << "no picture";

    // Once the item is in, Hide hides the window again instead of minimising
    // it; the window may still be leaving the task bar as the item shows.
    ASSERT_TRUE(Poll(
        [] {
            const std::vector<std::string> windows = ShownWindows();
            if (windows.empty())
                return true;
            Xdotool("windowfocus --sync " + windows.front() + " key ctrl+h");
            return false;
        },
        5s))
        << "Hide did not put the window away";
    ItemCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate int32:0 int32:0");
    EXPECT_TRUE(Poll(MainWindowShown, 5s)) << "an activation did not show the window";

    std::vector<std::string> labels;
    int pausedId = 0;
    for (const MenuEntry& entry : ItemMenu(item)) {
        labels.push_back(entry.label);
        if (entry.label == "Paused") {
            pausedId = entry.id;
            EXPECT_EQ(entry.toggleState, 1);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Vellicord", "Paused", "Configure\u2026",
                                                "History\u2026", "", "Shutdown"}));
    // A host redraws the mark when it is told of the change.
    const std::string announced = home / "announced";
    auto monitor = std::make_unique<ServerProcess>(std::vector<std::string>{
        "/bin/sh", "-c",
        "exec " + std::string(kDbusMonitor) +
            " --session \"type='signal',interface='com.canonical.dbusmenu'\" >" + announced});
    std::this_thread::sleep_for(300ms);
    ClickMenuEntry(item, pausedId);
    EXPECT_TRUE(Poll(
        [&] {
            for (const MenuEntry& entry : ItemMenu(item))
                if (entry.id == pausedId)
                    return entry.toggleState == 0;
            return false;
        },
        5s))
        << "the menu's mark does not follow Paused";
    EXPECT_TRUE(Poll(
        [&] {
            std::ifstream file(announced);
            const std::string signals{std::istreambuf_iterator<char>(file), {}};
            return signals.find("member=ItemsPropertiesUpdated") != std::string::npos &&
                   signals.find("member=LayoutUpdated") != std::string::npos;
        },
        5s))
        << "the change of the mark was not announced\n"
        << std::ifstream(announced).rdbuf();
    monitor.reset();
    EXPECT_TRUE(home.WaitForLog("Attempting to re-connect to Simulated DSL", 15s))
        << "Paused did not resume monitoring\n"
        << home.Log();
    program->Signal(SIGTERM);
    ExpectCleanStop(*program);
}

// FirstRun stays 1 while the dialog is closed without "Apply" (the stored
// entry is found, so nothing is saved on opening): the dialog comes back.
TEST_F(DesktopTrayTest, TheFirstRunDialogOpensAgainWhenClosedWithoutApply) {
    std::ofstream(home / "config/Vellicord/Vellicord.ini")
        << "[Settings]\nFirstRun=1\nPhoneEntry=Simulated DSL\n";
    StartTrayer();
    auto program = StartProgram("program");
    ASSERT_TRUE(Poll(MainWindowShown, 10s)) << "no first-run dialog\n" << program->Errors();
    for (int close = 0; close < 2; ++close) {
        SCOPED_TRACE(close);
        ASSERT_EQ(ShownWindows().size(), 1u);
        const std::string dialog = ShownWindows().back();
        Xdotool("windowfocus --sync " + dialog + " key Escape");
        EXPECT_TRUE(Poll(
            [&] {
                const auto windows = ShownWindows();
                return windows.size() == 1 && windows.front() != dialog;
            },
            5s))
            << "the dialog did not open again";
    }
    EXPECT_EQ(home.Log().find("Attempting to connect"), std::string::npos);
    program->Signal(SIGTERM);
    ExpectCleanStop(*program);
}

}  // namespace
}  // namespace vellicord

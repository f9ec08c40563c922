// The real program in a real notification area: a virtual X display (Xvfb)
// with the trayer tray host; its icon is double-clicked with xdotool.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/program_run.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramRun;
using testing::ServerProcess;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kTrayer = "/usr/bin/trayer";
constexpr const char* kXdotool = "/usr/bin/xdotool";
// trayer's panel on the 1024 x 768 screen: the top right 200 x 40.
constexpr int kPanelLeft = 1024 - 200;
constexpr int kPanelHeight = 40;

// What a shell command prints.
std::string Capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

Place WindowPlace(const std::string& window) {
    Place place;
    std::istringstream lines(
        Capture(std::string(kXdotool) + " getwindowgeometry --shell " + window));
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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

class DesktopTrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {kXvfb, kTrayer, kXdotool}) {
            if (access(tool, X_OK) != 0)
                return Unavailable(std::string(tool) +
                                   " is not installed (packages xvfb, trayer, xdotool)");
        }
        if (!StartDisplay())
            return Unavailable("Xvfb did not report a display");
        trayer_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            kTrayer, "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
            "--height", "40", "--transparent", "false"});
    }

    void Unavailable(const std::string& reason) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true")
            FAIL() << reason;
        GTEST_SKIP() << reason;
    }

    bool StartDisplay() {
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        display_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{kXvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"});
        close(ends[1]);
        std::string number;
        pollfd readable{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (number.empty())
            return false;
        // trayer and xdotool find the display here; the program gets it passed.
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    // The program's icon window once it sits in the tray host's panel.
    std::string DockedIcon(pid_t program) {
        std::string found;
        Poll(
            [&] {
                std::istringstream windows(
                    Capture(std::string(kXdotool) + " search --pid " + std::to_string(program)));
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

    // On the simulated line, which the caption names.
    static bool MainWindowShown() {
        return !Capture(std::string(kXdotool) +
                        " search --onlyvisible --name '^Vellicord v1\\.0 \\(simulated line\\)$'")
                    .empty();
    }

    std::string display;
    testing::ProgramHome home;
    std::unique_ptr<ServerProcess> display_;
    std::unique_ptr<ServerProcess> trayer_;
};

TEST_F(DesktopTrayTest, IconDocksAndADoubleClickOnItShowsTheHiddenWindow) {
    ProgramRun program({"--dialer=simulated"},
                       home.Environment({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}),
                       home / "program");
    const std::string icon = DockedIcon(program.Pid());
    ASSERT_FALSE(icon.empty()) << "the icon did not dock\n" << program.Errors();
    EXPECT_FALSE(MainWindowShown());

    const Place place = WindowPlace(icon);
    const std::string centre = std::to_string(place.x + place.width / 2) + " " +
                               std::to_string(place.y + place.height / 2);
    Capture(std::string(kXdotool) + " mousemove " + centre + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(Poll(MainWindowShown, 5s));

    program.Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitForExit(10s), 0)) << program.Errors();
    EXPECT_EQ(home.LogMessages().back(), std::string(76, '-'));
}

}  // namespace
}  // namespace vellicord

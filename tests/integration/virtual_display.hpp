#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "integration/server_process.hpp"
#include "integration/wait_for.hpp"

namespace vellicord::testing {

// An X display of the test's own (Xvfb on the first free number) and, on
// request, an XEmbed tray host on it. Each is started again when it does not
// take clients, or shows no window, in time: a display number being freed by
// another test's server as this one starts has been seen to leave a server
// that reported its number yet refused every client.
class VirtualDisplay {
  public:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    static constexpr const char* kTrayer = "/usr/bin/trayer";
    static constexpr const char* kXdotool = "/usr/bin/xdotool";

    // ":N" once it takes clients; "" when three servers in a row did not.
    std::string Start(const std::string& screen) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            name_ = Launch(screen);
            if (!name_.empty() && Answers("getdisplaygeometry"))
                return name_;
            server_.reset();
        }
        name_.clear();
        return name_;
    }

    const std::string& Name() const { return name_; }

    // trayer as a 200×40 panel at the top right; true once its window is there.
    bool StartTrayer() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            trayer_ = std::make_unique<ServerProcess>(std::vector<std::string>{
                kTrayer, "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                "200", "--height", "40", "--transparent", "false"});
            if (Answers("search --class trayer"))
                return true;
            trayer_.reset();
        }
        return false;
    }

    void StopTrayer() { trayer_.reset(); }

  private:
    std::string Launch(const std::string& screen) {
        int ends[2];
        if (pipe(ends) != 0)
            return "";
        server_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{kXvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp"});
        close(ends[1]);
        std::string number;
        pollfd readable{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        return number.empty() ? "" : ":" + number;
    }

    // Whether `xdotool <query>` succeeds on this display within five seconds.
    bool Answers(const std::string& query) const {
        const std::string command =
            "DISPLAY=" + name_ + " " + kXdotool + " " + query + " >/dev/null 2>&1";
        return testing::WaitFor([&] { return std::system(command.c_str()) == 0; },
                                std::chrono::seconds(5), std::chrono::milliseconds(50));
    }

    std::string name_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<ServerProcess> trayer_;
};

}  // namespace vellicord::testing

/*
 * Replaces this process with the headless program by trying two paths built from the running
 * program's folder, one after the other, with execv. When neither starts, it prints every path it
 * tried with the reason that path failed.
 */
#include "app/desktop/headless_program.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/xdg_autostart.hpp"

namespace vellicord {

namespace {

constexpr const char* kProgramName = "vellicord-headless";

}  // namespace

int ExecHeadlessProgram(char** argv) {
    const std::filesystem::path folder =
        std::filesystem::path(XdgAutostart::RunningProgramPath()).parent_path();
    std::string tried;
    for (const std::filesystem::path& candidate :
         {folder / kProgramName, folder / VELLICORD_HEADLESS_FROM_BINDIR}) {
        // execv returns only when it fails, so reaching the next line means this candidate did not
        // start, and errno says why.
        execv(candidate.c_str(), argv);
        tried += std::string(tried.empty() ? "" : ", ") + candidate.string() + " (" +
                 std::strerror(errno) + ")";
    }
    std::fprintf(stderr, "Cannot start the headless program: tried %s\n", tried.c_str());
    return 1;
}

}  // namespace vellicord

// vellicord-net: does one network request for the monitor and exits. The
// request comes on standard input, the reply goes to standard output, both
// in the exchange format of net_exchange.hpp. It keeps libcurl, TLS and the
// HTML parser out of the long-running monitor.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "monitor/product_version.hpp"
#include "net/helper_sandbox.hpp"
#include "net/net_exchange.hpp"
#include "net/net_request.hpp"

namespace {

constexpr int kNotUnderstood = 2;
constexpr int kNoSandbox = 3;
// A mail's body may hold the whole log window; anything past this is no
// request of the monitor's.
constexpr std::size_t kLongestRequest = std::size_t{8} << 20;

constexpr const char* kUsage =
    "Usage: vellicord-net\n"
    "Does one network request for Vellicord: reads it on standard input, writes\n"
    "the reply on standard output. Vellicord starts it; it is not meant to be\n"
    "run by hand.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

int Refuse(std::string_view reason, int status) {
    std::fprintf(stderr, "vellicord-net: %.*s\n", static_cast<int>(reason.size()), reason.data());
    return status;
}

// All of standard input, or nothing when it is longer than `limit` or
// cannot be read.
bool ReadAll(int fd, std::size_t limit, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > limit)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellicord;
    if (const auto fault = EnterHelperSandbox())
        return Refuse(*fault, kNoSandbox);
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("vellicord-net (%s)\n", ProductCaption().c_str());
        return 0;
    }
    if (argc != 1)
        return Refuse("unknown option (see --help)", kNotUnderstood);

    std::string bytes;
    if (!ReadAll(STDIN_FILENO, kLongestRequest, bytes))
        return Refuse("the request cannot be read or is too long", kNotUnderstood);
    const auto request = DecodeNetMessage(bytes);
    if (const auto* reason = std::get_if<std::string>(&request))
        return Refuse(*reason, kNotUnderstood);
    const auto reply = AnswerNetRequest(std::get<NetMessage>(request));
    if (const auto* reason = std::get_if<std::string>(&reply))
        return Refuse(*reason, kNotUnderstood);
    // A monitor gone meanwhile leaves no one to tell.
    WriteAll(STDOUT_FILENO, EncodeNetMessage(std::get<NetMessage>(reply)));
    return 0;
}

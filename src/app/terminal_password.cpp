/*
 * Reads a password from a descriptor one byte at a time; on a terminal it prompts on standard
 * error and turns echo off for the read. EchoOff keeps the saved terminal settings in globals.
 * That way, a termination signal arriving mid-read can restore echo before the process dies of
 * that same signal.
 */
#include "app/terminal_password.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace vellicord {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs to give the terminal its echo back; set only
// while a password is being typed.
int echoTerminal = -1;
termios echoSettings{};

// Restores the saved settings, then reinstalls the default action and raises the signal again so
// the process ends as that signal demands.
extern "C" void RestoreEchoAndDie(int signal) {
    tcsetattr(echoTerminal, TCSAFLUSH, &echoSettings);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Switches the terminal's echo off while it lives.
class EchoOff {
  public:
    explicit EchoOff(int terminal) {
        // When the settings cannot be read, nothing changes and echoTerminal stays -1, so the
        // destructor does nothing.
        if (tcgetattr(terminal, &echoSettings) != 0)
            return;
        echoTerminal = terminal;
        for (const int signal : kSignals)
            std::signal(signal, RestoreEchoAndDie);
        termios quiet = echoSettings;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the newline, so the cursor moves on after Enter.
        quiet.c_lflag |= ECHONL;
        tcsetattr(terminal, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (echoTerminal < 0)
            return;
        tcsetattr(echoTerminal, TCSAFLUSH, &echoSettings);
        for (const int signal : kSignals)
            std::signal(signal, SIG_DFL);
        echoTerminal = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

std::optional<std::string> ReadLine(int input) {
    std::string line;
    bool any = false;
    char byte = 0;
    // A read of 0 ends the loop at end of input; EINTR retries, and any other error stops with
    // what was read so far.
    for (ssize_t count; (count = read(input, &byte, 1)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        any = true;
        if (byte == '\n')
            break;
        line += byte;
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> ReadPassword(int input, const std::string& prompt) {
    if (!isatty(input))
        return ReadLine(input);
    std::fputs(prompt.c_str(), stderr);
    const EchoOff echoOff(input);
    return ReadLine(input);
}

}  // namespace vellicord

#pragma once

#include <cstdint>
#include <string>

namespace vellicord {

// Connection states a dialer reports through ConnectionState().
namespace connection_state {
inline constexpr int NoConnection = -1;
inline constexpr int Authenticating = 5;
inline constexpr int Authenticated = 14;
inline constexpr int Connected = 8192;
inline constexpr int Disconnected = 8193;
}  // namespace connection_state

// What a dialer tells its owner. Events arrive from the event loop, never
// from inside Dial() or HangUp(), so they may come after the state moved on.
class DialerEvents {
  public:
    virtual ~DialerEvents() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void Error(std::int16_t code, const std::string& description) = 0;
    // The connection state changed to `state`, the state at the time of the
    // change, which ConnectionState() may no longer read by the time it arrives.
    virtual void Status(int state) = 0;
    virtual void ConnectFailed() = 0;
};

// Dials a phone-book entry and reports the link.
//
// One outcome, always: every activation of the entry, one that Dial()
// started (after it returned 0) or one started outside the program that the
// dialer follows, ends in exactly one of Connect, Error or ConnectFailed,
// whatever happens on the way (a time limit running out, a refused hang-up,
// the service behind the dialer going away or coming back). A monitor that
// waits for an outcome is never left waiting, and never gets two.
class Dialer {
  public:
    virtual ~Dialer() = default;

    virtual void SetEvents(DialerEvents* events) = 0;

    virtual std::string EntryName() const = 0;
    virtual void SetEntryName(const std::string& name) = 0;
    virtual int EntryCount() const = 0;
    virtual std::string Entry(int index) const = 0;
    // "" while the phone book can be read; otherwise a line for the log that
    // says why not (the service behind the dialer is not running). Dialling
    // is refused meanwhile, and the phone book is read again once it can be.
    virtual std::string Unavailable() const { return {}; }

    virtual bool Connected() const = 0;
    virtual int ConnectionState() const = 0;
    // 0 when the dial started; anything else is a refusal at once.
    virtual int Dial() = 0;
    virtual void HangUp() = 0;

    // Dotted IPv4 address of the link, "" while down.
    virtual std::string IPAddress() const = 0;
    // Byte counters of the link; 64-bit so traffic past 2 GiB does not wrap.
    virtual std::int64_t BytesReceived() const = 0;
    virtual std::int64_t BytesSent() const = 0;

    // Hang up the link when the dialer is destroyed as the program exits.
    virtual void SetHangUpOnClose(bool hangUp) = 0;
    virtual void SetStartupOptionA(bool value) = 0;
    virtual void SetStartupOptionB(bool value) = 0;
};

}  // namespace vellicord

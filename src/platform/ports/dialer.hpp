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
// from inside Dial() or HangUp().
class DialerEvents {
  public:
    virtual ~DialerEvents() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void Error(std::int16_t code, const std::string& description) = 0;
    virtual void Status() = 0;
    virtual void ConnectFailed() = 0;
};

// Dials a phone-book entry and reports the link. After Dial() returns 0
// exactly one of Connect, Error or ConnectFailed follows.
class Dialer {
  public:
    virtual ~Dialer() = default;

    virtual void SetEvents(DialerEvents* events) = 0;

    virtual std::string EntryName() const = 0;
    virtual void SetEntryName(const std::string& name) = 0;
    virtual int EntryCount() const = 0;
    virtual std::string Entry(int index) const = 0;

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

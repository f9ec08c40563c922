#pragma once

#include <string>
#include <vector>

#include "platform/ports/dialer.hpp"

namespace vellicord::fakes {

// A dialer whose phone book, state and answers the test sets, and whose
// events the test raises itself (as the event loop would, later).
class FakeDialer : public Dialer {
  public:
    void SetEvents(DialerEvents* events) override { events_ = events; }

    std::string EntryName() const override { return entryName; }
    void SetEntryName(const std::string& name) override { entryName = name; }
    int EntryCount() const override { return static_cast<int>(phoneBook.size()); }
    std::string Entry(int index) const override { return phoneBook.at(index); }
    std::string Unavailable() const override { return unavailable; }

    bool Connected() const override { return state == connection_state::Connected; }
    int ConnectionState() const override { return state; }
    int Dial() override {
        ++dials;
        return dialResult;
    }
    void HangUp() override {
        ++hangUps;
        state = connection_state::NoConnection;
    }

    std::string IPAddress() const override { return ipAddress; }
    std::int64_t BytesReceived() const override { return bytesReceived; }
    std::int64_t BytesSent() const override { return bytesSent; }

    void SetHangUpOnClose(bool hangUp) override { hangUpOnClose = hangUp; }
    void SetStartupOptionA(bool value) override { startupOptionA = value; }
    void SetStartupOptionB(bool value) override { startupOptionB = value; }

    // Raising events, as the event loop would deliver them.
    void RaiseConnect(const std::string& address = "10.0.0.2") {
        state = connection_state::Connected;
        ipAddress = address;
        events_->Connect();
    }
    void RaiseDisconnect() {
        state = connection_state::Disconnected;
        ipAddress.clear();
        events_->Disconnect();
    }
    void RaiseError(std::int16_t code, const std::string& description) {
        state = connection_state::NoConnection;
        events_->Error(code, description);
    }
    void RaiseStatus(int newState) {
        state = newState;
        events_->Status(newState);
    }
    void RaiseConnectFailed() {
        state = connection_state::NoConnection;
        events_->ConnectFailed();
    }

    // Public so tests can set and inspect them directly.
    std::vector<std::string> phoneBook;
    // Set while the phone book cannot be read: the dialer's line for the log.
    std::string unavailable;
    std::string entryName;
    int state = connection_state::NoConnection;
    int dialResult = 0;
    std::string ipAddress;
    std::int64_t bytesReceived = 0;
    std::int64_t bytesSent = 0;
    bool hangUpOnClose = false;
    bool startupOptionA = false;
    bool startupOptionB = false;
    int dials = 0;
    int hangUps = 0;

  private:
    DialerEvents* events_ = nullptr;
};

}  // namespace vellicord::fakes

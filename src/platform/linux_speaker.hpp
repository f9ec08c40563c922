#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ports/speaker.hpp"
#include "platform/sound_server_tone.hpp"

namespace vellicord {

// Where the speaker routes live; tests point them at files of their own.
struct SpeakerDevices {
    // Scanned for an event device that plays tones (the PC speaker's pcspkr).
    std::string inputFolder = "/dev/input";
    // Virtual consoles whose KIOCSOUND programs the speaker timer.
    std::vector<std::string> consoles = {"/dev/tty0", "/dev/console"};
    // The controlling terminal, which gets the plain beep.
    std::string terminal = "/dev/tty";
    // The sound server, as its clients name it; empty: the user's own.
    std::string soundServer;
};

// The speaker by what the machine offers: a tone event device (family 0),
// else the console's speaker timer (family 1). Without either (family 2),
// most desktops, each tone goes to the sound server, and only where none
// takes it, to the terminal bell. Each tone opens and closes its device or
// connection.
class LinuxSpeaker : public Speaker {
  public:
    explicit LinuxSpeaker(SpeakerDevices devices = {});

    // Lets pending events run while the tone plays, for a bounded time.
    void Tone(std::int16_t frequency, float durationMilliseconds) override;
    void PortTone(std::int16_t frequency, float durationMilliseconds) override;
    int PlatformFamily() override;

    // The speaker timer's divisor for `frequency`: 1193280 / frequency,
    // rounded. Raises 6 (Overflow) when it does not fit 16 bits, 5 for a
    // frequency that is not positive.
    static std::int16_t PortToneDivisor(std::int16_t frequency);

  private:
    // "" when there is none.
    std::string FindToneDevice() const;
    std::string FindConsole() const;
    void DeviceTone(const std::string& device, std::int16_t frequency, float durationMilliseconds);
    // False when no sound server played it.
    bool ServerTone(std::int16_t frequency, float durationMilliseconds);
    void Bell();

    SpeakerDevices devices_;
    SoundServerTone soundServer_;
    // Set while a worker plays a tone; one the wait gave up on may still
    // hold it, and no second worker starts meanwhile.
    std::shared_ptr<std::atomic<bool>> serverBusy_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace vellicord

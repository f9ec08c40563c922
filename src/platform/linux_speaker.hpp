#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports/speaker.hpp"

namespace vellicord {

// Where the speaker routes live; tests point them at files of their own.
struct SpeakerDevices {
    // Scanned for an event device that plays tones (the PC speaker's pcspkr).
    std::string inputFolder = "/dev/input";
    // Virtual consoles whose KIOCSOUND programs the speaker timer.
    std::vector<std::string> consoles = {"/dev/tty0", "/dev/console"};
    // The controlling terminal, which gets the plain beep.
    std::string terminal = "/dev/tty";
};

// The speaker by what the machine offers: a tone event device (family 0),
// else the console's speaker timer (family 1), else the terminal bell
// (family 2). Each tone opens and closes its device.
class LinuxSpeaker : public Speaker {
  public:
    explicit LinuxSpeaker(SpeakerDevices devices = {});

    // Family 0 blocks for the tone's length; family 1 lets events run.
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
    void Bell();

    SpeakerDevices devices_;
};

}  // namespace vellicord

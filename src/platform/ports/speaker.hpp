#pragma once

#include <cstdint>

namespace vellicord {

// The computer's speaker.
class Speaker {
  public:
    // What PlatformFamily reports: the route a tone takes.
    static constexpr int kToneDevice = 0;    // a tone device taking frequency and duration
    static constexpr int kSpeakerTimer = 1;  // the speaker timer, programmed through PortTone
    static constexpr int kDefaultBeep = 2;   // only a plain beep

    virtual ~Speaker() = default;

    // A tone of `frequency` hertz for `durationMilliseconds`, by the route
    // PlatformFamily names; the plain beep ignores both.
    virtual void Tone(std::int16_t frequency, float durationMilliseconds) = 0;
    // The speaker-timer route: pending events run while the tone plays.
    virtual void PortTone(std::int16_t frequency, float durationMilliseconds) = 0;
    virtual int PlatformFamily() = 0;
};

}  // namespace vellicord

#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ports/run_time_error.hpp"
#include "platform/ports/speaker.hpp"

namespace vellicord::fakes {

// Records the tones asked for. `whilePlaying` runs inside each tone, as
// events may run while a real tone plays; `broken` makes tones fail.
class FakeSpeaker : public Speaker {
  public:
    using Played = std::pair<int, float>;

    void Tone(std::int16_t frequency, float durationMilliseconds) override {
        Play(frequency, durationMilliseconds);
    }
    void PortTone(std::int16_t frequency, float durationMilliseconds) override {
        Play(frequency, durationMilliseconds);
    }
    int PlatformFamily() override { return kToneDevice; }

    std::vector<Played> tones;
    std::function<void()> whilePlaying;
    bool broken = false;

  private:
    void Play(std::int16_t frequency, float durationMilliseconds) {
        if (broken)
            throw RunTimeError(ErrorNumber::InternalError);
        tones.emplace_back(frequency, durationMilliseconds);
        if (whilePlaying)
            whilePlaying();
    }
};

}  // namespace vellicord::fakes

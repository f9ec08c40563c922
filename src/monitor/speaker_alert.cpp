/*
 * Plays two short tones, low then high, unless it is quiet time. A call that arrives while the
 * tones play returns at once.
 */
#include "monitor/speaker_alert.hpp"

#include "eventlog/error_trap.hpp"
#include "monitor/quiet_hours.hpp"

namespace vellicord {

void SpeakerAlert::SoundAlert() {
    if (running_)
        return;
    running_ = true;
    Trap(ports_.log, "SoundAlert:", [&] {
        if (IsQuietTime(ports_.settings, ports_.clock.Now()))
            return;
        ports_.speaker.Tone(500, 250);
        ports_.speaker.Tone(1000, 250);
    });
    running_ = false;
}

}  // namespace vellicord

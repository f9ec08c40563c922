#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vellicord {

// A tone through the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service). It connects only while a tone plays and closes the
// stream after it, so an idle program holds no connection. The client
// library, with the codecs and X libraries it brings, is loaded at the first
// tone, not at start: most runs never sound one, and a box without a sound
// server need not have it.
class SoundServerTone {
  public:
    static constexpr int kSampleRate = 44100;

    // `server` as the sound server's clients take it ("unix:/path/native");
    // empty means the user's own server.
    explicit SoundServerTone(std::string server = {});

    // Plays a sine of `frequency` hertz for `duration` and returns once it
    // has been heard; false when no server (or no client library) took it.
    // Blocks: call it off the UI thread, one tone at a time.
    bool Play(int frequency, std::chrono::milliseconds duration) const;

    // Signed 16-bit mono samples of the tone at kSampleRate, faded in and
    // out over a few milliseconds so that it starts and ends without a click.
    static std::vector<std::int16_t> Samples(int frequency, std::chrono::milliseconds duration);

  private:
    class ClientLibrary;

    std::string server_;
    // Shared by the copies that play on worker threads.
    std::shared_ptr<ClientLibrary> library_;
};

}  // namespace vellicord

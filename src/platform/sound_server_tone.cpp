/*
 * Builds a sine tone and plays it through libpulse-simple, which dlopen loads at run time so the
 * program does not link against it. ClientLibrary resolves four entry points once. Play opens a
 * playback stream for each tone, writes the samples, drains the stream until it has played, and
 * frees it through a unique_ptr. Samples shapes the wave with a linear fade at both ends.
 */
#include "platform/sound_server_tone.hpp"

#include <dlfcn.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "monitor/product_version.hpp"

namespace vellicord {

namespace {

constexpr double kAmplitude = 0.5 * 32767;
constexpr std::chrono::milliseconds kFade{5};

}  // namespace

// libpulse-simple, opened at the first tone and kept open: the sound
// server's library keeps threads and fork handlers of its own, which must
// not lose their code while the program runs.
class SoundServerTone::ClientLibrary {
  public:
    bool Load() {
        // call_once lets first tones arriving at the same time on worker threads load the library
        // only once. A failed dlopen leaves loaded_ false for good, with no retry.
        std::call_once(loading_, [this] {
            void* library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return;
            open = reinterpret_cast<decltype(open)>(dlsym(library, "pa_simple_new"));
            write = reinterpret_cast<decltype(write)>(dlsym(library, "pa_simple_write"));
            drain = reinterpret_cast<decltype(drain)>(dlsym(library, "pa_simple_drain"));
            close = reinterpret_cast<decltype(close)>(dlsym(library, "pa_simple_free"));
            // All four symbols must resolve, or no tone is attempted.
            loaded_ = open && write && drain && close;
        });
        return loaded_;
    }

    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) close = nullptr;

  private:
    std::once_flag loading_;
    bool loaded_ = false;
};

SoundServerTone::SoundServerTone(std::string server)
    : server_(std::move(server)), library_(std::make_shared<ClientLibrary>()) {}

std::vector<std::int16_t> SoundServerTone::Samples(int frequency,
                                                   std::chrono::milliseconds duration) {
    // Example: 200 ms at 44100 Hz gives 8820 samples, and a negative duration gives none.
    const auto count = static_cast<std::size_t>(
        std::max<long long>(0, static_cast<long long>(duration.count()) * kSampleRate / 1000));
    // The 5 ms fade is 220.5 samples at 44100 Hz.
    const double fadeSamples = static_cast<double>(kFade.count()) * kSampleRate / 1000;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // edge is the distance to the nearer end, so gain rises from 0 at the first sample to 1
        // after the fade and falls back to 0 at the last sample. Sample 110, for example, gets a
        // gain of about 0.5.
        const double edge = static_cast<double>(std::min(i, count - 1 - i));
        const double gain = std::min(1.0, edge / fadeSamples);
        const double phase =
            2 * std::numbers::pi * frequency * static_cast<double>(i) / kSampleRate;
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * gain * std::sin(phase)));
    }
    return samples;
}

bool SoundServerTone::Play(int frequency, std::chrono::milliseconds duration) const {
    ClientLibrary& library = *library_;
    if (!library.Load())
        return false;
    const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, 1};
    int error = 0;
    // An empty server_ passes null, which makes the library pick its default server.
    const std::unique_ptr<pa_simple, decltype(library.close)> stream(
        library.open(server_.empty() ? nullptr : server_.c_str(), kProductName, PA_STREAM_PLAYBACK,
                     nullptr, "Alert tone", &format, nullptr, nullptr, &error),
        library.close);
    if (!stream)
        return false;
    const std::vector<std::int16_t> samples = Samples(frequency, duration);
    // Returns true only when both write and drain succeed, and drain waits until the samples have
    // played.
    return library.write(stream.get(), samples.data(), samples.size() * sizeof samples[0],
                         &error) == 0 &&
           library.drain(stream.get(), &error) == 0;
}

}  // namespace vellicord

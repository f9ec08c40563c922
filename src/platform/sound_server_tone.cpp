#include "platform/sound_server_tone.hpp"

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "monitor/product_version.hpp"

namespace vellicord {

namespace {

constexpr double kAmplitude = 0.5 * 32767;
constexpr std::chrono::milliseconds kFade{5};

struct StreamCloser {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

}  // namespace

std::vector<std::int16_t> SoundServerTone::Samples(int frequency,
                                                   std::chrono::milliseconds duration) {
    const auto count = static_cast<std::size_t>(
        std::max<long long>(0, static_cast<long long>(duration.count()) * kSampleRate / 1000));
    const double fadeSamples = static_cast<double>(kFade.count()) * kSampleRate / 1000;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double edge = static_cast<double>(std::min(i, count - 1 - i));
        const double gain = std::min(1.0, edge / fadeSamples);
        const double phase =
            2 * std::numbers::pi * frequency * static_cast<double>(i) / kSampleRate;
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * gain * std::sin(phase)));
    }
    return samples;
}

bool SoundServerTone::Play(int frequency, std::chrono::milliseconds duration) const {
    const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, 1};
    int error = 0;
    const std::unique_ptr<pa_simple, StreamCloser> stream(
        pa_simple_new(server_.empty() ? nullptr : server_.c_str(), kProductName, PA_STREAM_PLAYBACK,
                      nullptr, "Alert tone", &format, nullptr, nullptr, &error));
    if (!stream)
        return false;
    const std::vector<std::int16_t> samples = Samples(frequency, duration);
    return pa_simple_write(stream.get(), samples.data(), samples.size() * sizeof samples[0],
                           &error) == 0 &&
           pa_simple_drain(stream.get(), &error) == 0;
}

}  // namespace vellicord

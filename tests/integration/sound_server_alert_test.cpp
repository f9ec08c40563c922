// The alert's two tones through a real PulseAudio server that the test
// starts, recorded from its null sink's monitor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "eventlog/date_time.hpp"
#include "integration/server_process.hpp"
#include "integration/wired_core.hpp"
#include "platform/linux_speaker.hpp"
#include "platform/needed_tool.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 44100;

// A stretch of the recording where one tone sounds.
struct Tone {
    double frequency;
    std::chrono::milliseconds length;
};

// Splits the loud parts of a recording into tones: 10-ms windows whose
// rough frequency (by zero crossings) stays within 15 % belong to one tone,
// whose frequency is then measured over its whole length. Stretches shorter
// than 30 ms (the seam between two tones) are left out.
std::vector<Tone> TonesIn(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t window = kRate / 100;
    auto crossings = [&](std::size_t from, std::size_t to) {
        int count = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            count += (samples[i - 1] < 0) != (samples[i] < 0);
        return count;
    };
    auto loud = [&](std::size_t from) {
        for (std::size_t i = from; i < from + window; ++i)
            if (std::abs(samples[i]) > 1000)
                return true;
        return false;
    };
    std::vector<Tone> tones;
    std::size_t start = 0;
    double startRough = 0;
    auto close = [&](std::size_t end) {
        const auto length = std::chrono::milliseconds((end - start) * 1000 / kRate);
        if (startRough > 0 && length >= 30ms)
            tones.push_back(
                {crossings(start, end) * double(kRate) / (2.0 * (end - start)), length});
        startRough = 0;
    };
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        const double rough =
            loud(at) ? crossings(at, at + window) * double(kRate) / (2.0 * window) : 0;
        if (rough > 0 && startRough > 0 && std::abs(rough - startRough) <= 0.15 * startRough)
            continue;
        close(at);
        if (rough > 0) {
            start = at;
            startRough = rough;
        }
    }
    close(samples.size() / window * window);
    return tones;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SoundServerAlertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VELLICORD_NEED_TOOL(
            fs::exists("/usr/bin/pulseaudio") && fs::exists("/usr/bin/parec"),
            "pulseaudio and parec are not installed (pulseaudio, pulseaudio-utils)");
        fs::create_directories(folder / "runtime");
        chmod((folder / "runtime").c_str(), 0700);
        const std::string socket = folder / "native";
        server = "unix:" + socket;
        pulseAudio = std::make_unique<testing::ServerProcess>(std::vector<std::string>{
            "/usr/bin/env", "HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + (folder / "runtime"),
            "/usr/bin/pulseaudio", "--log-level=error", "--daemonize=no", "--exit-idle-time=-1",
            "--disallow-exit", "--disable-shm", "-n", "--load=module-null-sink sink_name=recorder",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); })) << "PulseAudio did not start";
        // Whatever plays on the server's only sink, from now on.
        recorder = std::make_unique<testing::ServerProcess>(std::vector<std::string>{
            "/bin/sh", "-c",
            "exec /usr/bin/parec --server=" + server +
                " --latency-msec=20 -d recorder.monitor --format=s16le --rate=44100"
                " --channels=1 > " +
                (folder / "recording.raw")});
        // A tenth of a second of silence: the recording runs.
        ASSERT_TRUE(WaitFor([&] { return RecordedBytes() > kRate / 5; }))
            << "parec records nothing";
    }

    std::uintmax_t RecordedBytes() {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(folder / "recording.raw", error);
        return error ? 0 : size;
    }
    // Once what played has been heard, parec may still hold it: it is
    // stopped only after it has written half a second more.
    std::vector<std::int16_t> StopRecording() {
        const std::uintmax_t heard = RecordedBytes();
        EXPECT_TRUE(WaitFor([&] { return RecordedBytes() >= heard + kRate; }, 5s));
        recorder->Stop();
        std::ifstream in(folder / "recording.raw", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    int argc = 1;
    char name[8] = "speaker";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    testing::TempFolder folder;
    std::string server;
    std::unique_ptr<testing::ServerProcess> pulseAudio;
    std::unique_ptr<testing::ServerProcess> recorder;
};

// No PC speaker, no terminal: the sound server is what is heard. The
// quiet hours hold back the first alert, and the second one sounds.
TEST_F(SoundServerAlertTest, PlaysBothTonesAtTheirPitchAndLengthOutsideQuietHoursOnly) {
    testing::FakePorts fakes;
    LinuxSpeaker speaker(
        SpeakerDevices{folder / "no-input", {folder / "no-console"}, folder / "no-tty", server});
    testing::CorePorts ports = fakes.Ports();
    ports.speaker = &speaker;
    testing::WiredCore core(ports, "/logs");
    const LocalTime evening = MakeLocalTime(2026, 12, 5, 20, 41, 18);
    fakes.settings.SaveSetting(section::TimeExclusion, "Day1", WeekdayName(evening));
    fakes.settings.SaveSetting(section::TimeExclusion, "From1", "20:00");
    fakes.settings.SaveSetting(section::TimeExclusion, "To1", "20:41");

    fakes.clock.Set(evening);
    core.form.SoundAlert();
    fakes.clock.Set(evening + 1min);
    core.form.SoundAlert();

    const std::vector<Tone> tones = TonesIn(StopRecording());
    ASSERT_EQ(tones.size(), 2u);
    for (const auto& [tone, frequency] :
         {std::pair{tones[0], 500.0}, std::pair{tones[1], 1000.0}}) {
        EXPECT_NEAR(tone.frequency, frequency, 0.02 * frequency);
        EXPECT_NEAR(tone.length.count(), 250, 50) << frequency;
    }
    EXPECT_FALSE(fs::exists(folder / "no-tty"));
}

// With no sound server either, the terminal bell is the last resort.
TEST_F(SoundServerAlertTest, WithoutAServerTheTerminalBellRings) {
    std::ofstream(folder / "tty") << "";
    LinuxSpeaker speaker(SpeakerDevices{
        folder / "no-input", {}, folder / "tty", "unix:" + (folder / "no-such-socket")});
    speaker.Tone(500, 250);
    std::ifstream tty(folder / "tty");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(tty), {}), "\a");
    EXPECT_TRUE(TonesIn(StopRecording()).empty());
}

}  // namespace
}  // namespace vellicord

/*
 * Plays a tone of a given frequency and length on whichever route the machine offers, checked anew
 * on each call. The routes, in order, are an input event device that plays tones, a console whose
 * KIOCSOUND drives the speaker timer, the sound server, and finally the terminal bell. The first
 * two start the sound, wait on the monotonic clock while Qt events keep running, then silence it.
 * The server route plays on a worker and shares a busy flag with it, so a tone that outlives its
 * bounded wait keeps another from starting. Devices are opened per tone and closed by Device when
 * the call ends.
 */
#include "platform/linux_speaker.hpp"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/ports/run_time_error.hpp"
#include "platform/worker_wait.hpp"

namespace vellicord {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Opens for writing only, never as the controlling terminal.
class Device {
  public:
    // Nonblocking, so opening a console or terminal does not stall the caller; any extra flags are
    // added to the fixed set.
    explicit Device(const std::string& path, int flags = 0)
        : descriptor_(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | flags)) {}
    ~Device() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

// Asks the event device for the sound events it supports as a bit mask and accepts it only when
// the SND_TONE bit is set; a device that cannot be opened or queried does not count.
bool PlaysTones(const std::string& path) {
    Device device(path);
    unsigned long sounds = 0;
    return device.IsOpen() &&
           ioctl(device.Descriptor(), EVIOCGBIT(EV_SND, sizeof sounds), &sounds) >= 0 &&
           (sounds & (1UL << SND_TONE)) != 0;
}

// A value of 0 silences the tone; the write's result is not checked.
void WriteTone(int descriptor, int frequency) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = frequency;
    [[maybe_unused]] const auto written = write(descriptor, &event, sizeof event);
}

// What a tone may take on top of its length before the wait gives up on
// the sound server: connecting, its buffer, and a loaded machine.
constexpr std::chrono::seconds kServerSlack{2};

// Clamps to 0 through 60000 before rounding: 250.6 gives 251 ms, -5 gives 0 and 90000 gives 60000.
std::chrono::milliseconds RoundedMilliseconds(float duration) {
    return std::chrono::milliseconds(std::lround(std::clamp(duration, 0.0f, 60000.0f)));
}

// Waits until `end` on the monotonic clock, so a tone across midnight or a
// clock change still ends on time; pending events run meanwhile.
void WaitLettingEventsRun(SteadyTime end) {
    // Without a Qt application there is no event loop to run, so the thread just sleeps.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_until(end);
        return;
    }
    // Each pass runs a fresh nested loop until a timer, rounded up to whole milliseconds, fires.
    // The clock is then read again, so a timer that fires early starts another short pass rather
    // than ending the tone too soon.
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        QEventLoop loop;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace

LinuxSpeaker::LinuxSpeaker(SpeakerDevices devices)
    : devices_(std::move(devices)), soundServer_(devices_.soundServer) {}

// Example: 440 Hz gives exactly 2712, and 37 Hz gives 32251, which fits. 36 Hz gives 33147 and
// raises Overflow, so 37 is the lowest frequency allowed.
std::int16_t LinuxSpeaker::PortToneDivisor(std::int16_t frequency) {
    if (frequency <= 0)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall);
    const double divisor = std::nearbyint(1193280.0 / frequency);
    if (divisor > 32767)
        throw RunTimeError(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(divisor);
}

std::string LinuxSpeaker::FindToneDevice() const {
    std::error_code error;
    // With the error_code overload an unreadable folder yields no entries instead of throwing; the
    // first event device in directory order that plays tones wins.
    for (const auto& entry : std::filesystem::directory_iterator(devices_.inputFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("event", 0) == 0 && PlaysTones(entry.path().string()))
            return entry.path().string();
    }
    return {};
}

std::string LinuxSpeaker::FindConsole() const {
    for (const std::string& console : devices_.consoles) {
        Device device(console);
        // Setting the sound to 0 both tests that the console accepts KIOCSOUND and leaves the
        // speaker silent.
        if (device.IsOpen() && ioctl(device.Descriptor(), KIOCSOUND, 0) == 0)
            return console;
    }
    return {};
}

// Probes the devices again on every call, preferring the tone device over the console.
int LinuxSpeaker::PlatformFamily() {
    if (!FindToneDevice().empty())
        return kToneDevice;
    if (!FindConsole().empty())
        return kSpeakerTimer;
    return kDefaultBeep;
}

void LinuxSpeaker::Tone(std::int16_t frequency, float durationMilliseconds) {
    // The chosen route's device is looked up once more. If it is gone by then, DeviceTone returns
    // at once, while PortTone still waits out the duration without sound.
    switch (PlatformFamily()) {
        case kToneDevice:
            DeviceTone(FindToneDevice(), frequency, durationMilliseconds);
            break;
        case kSpeakerTimer:
            PortTone(frequency, durationMilliseconds);
            break;
        default:
            if (!ServerTone(frequency, durationMilliseconds))
                Bell();
    }
}

void LinuxSpeaker::DeviceTone(const std::string& path, std::int16_t frequency,
                              float durationMilliseconds) {
    Device device(path);
    if (!device.IsOpen())
        return;
    WriteTone(device.Descriptor(), frequency);
    WaitLettingEventsRun(std::chrono::steady_clock::now() +
                         RoundedMilliseconds(durationMilliseconds));
    WriteTone(device.Descriptor(), 0);
}

void LinuxSpeaker::PortTone(std::int16_t frequency, float durationMilliseconds) {
    // The end is fixed before the divisor is checked and the console is opened, so finding the
    // console counts toward the tone's length; a bad frequency throws before any sound starts.
    const SteadyTime end = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<float, std::milli>(durationMilliseconds));
    const std::int16_t divisor = PortToneDivisor(frequency);
    const std::string console = FindConsole();
    Device device(console);
    // Without a console the call still waits out the duration, in silence.
    if (device.IsOpen())
        ioctl(device.Descriptor(), KIOCSOUND, static_cast<int>(divisor));
    WaitLettingEventsRun(end);
    if (device.IsOpen())
        ioctl(device.Descriptor(), KIOCSOUND, 0);
}

bool LinuxSpeaker::ServerTone(std::int16_t frequency, float durationMilliseconds) {
    // exchange returns the previous value, so only a caller that found the flag clear goes on to
    // start a worker.
    if (serverBusy_->exchange(true))
        return true;  // a tone that outlasted its wait still plays: no bell on top
    const std::chrono::milliseconds duration = RoundedMilliseconds(durationMilliseconds);
    // The lambda holds its own copy of the sound server and a share of the flag, so a worker left
    // running after the wait gives up still clears the flag when it finishes.
    std::function<bool()> play = [tone = soundServer_, frequency, duration, busy = serverBusy_] {
        const bool played = tone.Play(frequency, duration);
        busy->store(false);
        return played;
    };
    if (!QCoreApplication::instance())
        return play();
    // The wait allows the tone's length plus the slack; an empty result is taken as played, so no
    // bell follows a tone still under way.
    return RunOnWorker(std::move(play), duration + kServerSlack).value_or(true);
}

void LinuxSpeaker::Bell() {
    // Without a controlling terminal the open fails and nothing sounds.
    Device terminal(devices_.terminal, O_APPEND);
    if (!terminal.IsOpen())
        return;
    [[maybe_unused]] const auto written = write(terminal.Descriptor(), "\a", 1);
}

}  // namespace vellicord

/*
 * Tests LinuxSpeaker on a machine without real sound devices. SpeakerDevices points the speaker at
 * files in a temporary folder: an input folder, console candidates, a terminal file and a sound
 * server address with nothing behind it. Plain beeps then show up as bytes in the terminal file.
 * PortToneDivisor is checked apart from any device.
 */
#include "platform/linux_speaker.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

// 1193280 / 500 = 2386.56, rounded to 2387; 1193280 / 37 = 32250.8, rounded to 32251. For 36 the
// result is about 33147, more than 16 bits can hold, which is error 6; zero and negative
// frequencies are error 5.
TEST(PortToneDivisorTest, Is1193280OverTheFrequencyRoundedTo16Bits) {
    EXPECT_EQ(LinuxSpeaker::PortToneDivisor(500), 2387);
    EXPECT_EQ(LinuxSpeaker::PortToneDivisor(1000), 1193);
    EXPECT_EQ(LinuxSpeaker::PortToneDivisor(37), 32251);
    EXPECT_EQ(LinuxSpeaker::PortToneDivisor(32767), 36);
    struct Case {
        std::int16_t frequency;
        int error;
    };
    for (const Case c : {Case{36, 6}, Case{1, 6}, Case{0, 5}, Case{-500, 5}}) {
        try {
            LinuxSpeaker::PortToneDivisor(c.frequency);
            // Reached only when no RunTimeError was thrown.
            ADD_FAILURE() << c.frequency;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.Number(), c.error) << c.frequency;
        }
    }
}

// A machine without a tone device or a console: folders and files stand in.
class LinuxSpeakerTest : public ::testing::Test {
  protected:
    // The constructor body runs after the members are built, including `speaker`.
    LinuxSpeakerTest() {
        std::filesystem::create_directories(Path("input"));
        std::ofstream(Path("input/event0")) << "";
        std::ofstream(Path("console")) << "";
        std::ofstream(Path("terminal")) << "";
    }
    std::string Path(const std::string& name) const {
        return directory.path().toStdString() + "/" + name;
    }
    std::string Terminal() const {
        std::ifstream file(Path("terminal"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    QTemporaryDir directory;
    // No sound server either: one could take the tones on a developer's desktop.
    std::string NoServer() const { return "unix:" + Path("no-sound-server"); }
    // The console list names a missing path first, then the plain file "console".
    LinuxSpeaker speaker{SpeakerDevices{
        Path("input"), {Path("missing"), Path("console")}, Path("terminal"), NoServer()}};
};

TEST_F(LinuxSpeakerTest, WithoutToneDeviceOrConsoleEachToneIsAPlainBeep) {
    EXPECT_EQ(speaker.PlatformFamily(), Speaker::kDefaultBeep);
    speaker.Tone(500, 250);
    speaker.Tone(1000, 250);
    // Each tone writes one BEL character ('\a') to the terminal file.
    EXPECT_EQ(Terminal(), "\a\a");
}

TEST_F(LinuxSpeakerTest, WithoutATerminalThePlainBeepIsSilent) {
    // No console candidates, and a terminal inside a folder that does not exist: the beep must not
    // create it.
    LinuxSpeaker quiet{SpeakerDevices{Path("input"), {}, Path("no/terminal"), NoServer()}};
    quiet.Tone(500, 250);
    EXPECT_FALSE(std::filesystem::exists(Path("no/terminal")));
}

TEST_F(LinuxSpeakerTest, PortToneLastsItsDurationWhileEventsRun) {
    int argc = 1;
    char name[] = "speaker";
    char* argv[] = {name};
    // A QCoreApplication is needed for the timer below to fire.
    QCoreApplication application(argc, argv);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const auto start = std::chrono::steady_clock::now();
    speaker.PortTone(1000, 150);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // A 10 ms timer over at least 150 ms ticks more than three times only if events are handled
    // while PortTone waits.
    EXPECT_GT(ticks, 3);
    // The port tone writes nothing to the terminal.
    EXPECT_EQ(Terminal(), "");
}

}  // namespace
}  // namespace vellicord

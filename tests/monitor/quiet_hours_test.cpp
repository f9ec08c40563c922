/*
 * Checks the quiet-hours rule that mutes the alert. IsQuietTime compares a time's weekday and
 * hour-minute with numbered Day/From/To entries in the TimeExclusion section, and
 * FormatStoredHourMinute normalizes stored times. SoundAlert plays its two tones only outside a
 * quiet period and ignores a call made while its tones are playing. The parameter table writes its
 * periods as Day1/From1/To1, Day2 and so on, so each case is one settings layout.
 */
#include "monitor/quiet_hours.hpp"

#include <gmock/gmock.h>

#include "monitor_fixture.hpp"

namespace vellicord::testing {
namespace {

struct QuietPeriod {
    const char* day;
    const char* from;
    const char* to;
};

struct QuietCase {
    const char* name;
    std::vector<QuietPeriod> periods;
    LocalTime now;
    bool quiet;
};

// 5 December 2026 is a Saturday.
LocalTime Saturday(int hour, int minute, int second = 0) {
    return MakeLocalTime(2026, 12, 5, hour, minute, second);
}

class QuietHoursTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietHoursTest, MatchesWeekdayAndHourMinuteWithBothEndsIncluded) {
    const QuietCase& c = GetParam();
    fakes::MemorySettings settings;
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
        // Entries are numbered from 1, not 0.
        const std::string n = std::to_string(i + 1);
        settings.SaveSetting(section::TimeExclusion, "Day" + n, c.periods[i].day);
        settings.SaveSetting(section::TimeExclusion, "From" + n, c.periods[i].from);
        settings.SaveSetting(section::TimeExclusion, "To" + n, c.periods[i].to);
    }
    EXPECT_EQ(IsQuietTime(settings, c.now), c.quiet);
}

// Both ends are compared to the minute, so 18:00:59 is inside a period ending at 18:00 and 18:01
// is not. A period whose From is later than its To matches no time, and weekday matching ignores
// case. An empty first Day switches all periods off, even a matching second one, and stored
// seconds are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietHoursTest,
    ::testing::Values(
        QuietCase{"NoPeriods", {}, Saturday(12, 0), false},
        QuietCase{"Inside", {{"Saturday", "08:00", "18:00"}}, Saturday(12, 0), true},
        QuietCase{"ExactlyFrom", {{"Saturday", "08:00", "18:00"}}, Saturday(8, 0), true},
        QuietCase{
            "ExactlyToLastSecond", {{"Saturday", "08:00", "18:00"}}, Saturday(18, 0, 59), true},
        QuietCase{"MinuteAfterTo", {{"Saturday", "08:00", "18:00"}}, Saturday(18, 1), false},
        QuietCase{"MinuteBeforeFrom", {{"Saturday", "08:00", "18:00"}}, Saturday(7, 59), false},
        QuietCase{
            "AcrossMidnightNeverMatches", {{"Saturday", "22:00", "06:00"}}, Saturday(23, 0), false},
        QuietCase{"AcrossMidnightNeverMatchesEarly",
                  {{"Saturday", "22:00", "06:00"}},
                  Saturday(5, 0),
                  false},
        QuietCase{"LowerCaseWeekday", {{"saturday", "00:00", "23:59"}}, Saturday(12, 0), true},
        QuietCase{"OtherWeekday", {{"Sunday", "00:00", "23:59"}}, Saturday(12, 0), false},
        QuietCase{"LaterEntryMatches",
                  {{"Saturday", "01:00", "02:00"}, {"Saturday", "11:00", "13:00"}},
                  Saturday(12, 0),
                  true},
        QuietCase{"EmptyFirstDaySwitchesAllOff",
                  {{"", "00:00", "23:59"}, {"Saturday", "00:00", "23:59"}},
                  Saturday(12, 0),
                  false},
        QuietCase{"StoredWithSecondsAndSingleDigitHour",
                  {{"Saturday", "8:00:00", "9:30:59"}},
                  Saturday(9, 30),
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatStoredHourMinuteTest, TimesOfDayBecomeHHmmAndOtherTextStaysAsItIs) {
    // Only valid times of day become two-digit HH:mm, with any seconds dropped. Out-of-range
    // values such as 24:00 or 12:60, single-digit minutes, suffixes and empty text come back
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"22:00", "22:00"}, {"7:05", "07:05"},  {"07:05:59", "07:05"},
        {"", ""},           {"24:00", "24:00"}, {"12:60", "12:60"},
        {"noon", "noon"},   {"12:5", "12:5"},   {"12:30pm", "12:30pm"}};
    for (const auto& [stored, formatted] : cases)
        EXPECT_EQ(FormatStoredHourMinute(stored), formatted) << stored;
}

class SoundAlertTest : public MonitorFixture {};

TEST_F(SoundAlertTest, PlaysTwoTonesOutsideQuietHoursOnly) {
    vellicord.SoundAlert();
    EXPECT_THAT(speaker.tones, ::testing::ElementsAre(fakes::FakeSpeaker::Played{500, 250},
                                                      fakes::FakeSpeaker::Played{1000, 250}));
    speaker.tones.clear();
    // A one-minute period at the fixture's start time, with the weekday in capitals, covers the
    // moment of the second call.
    settings.SaveSetting(section::TimeExclusion, "Day1", "SATURDAY");
    settings.SaveSetting(section::TimeExclusion, "From1", "20:41");
    settings.SaveSetting(section::TimeExclusion, "To1", "20:41");
    vellicord.SoundAlert();
    EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(SoundAlertTest, ACallWhileTheTonesPlayReturnsAtOnce) {
    // The speaker calls SoundAlert again while its tones play; the inner call must return without
    // tones, so only the outer pair is recorded.
    speaker.whilePlaying = [this] { vellicord.SoundAlert(); };
    vellicord.SoundAlert();
    EXPECT_EQ(speaker.tones.size(), 2u);
    speaker.whilePlaying = nullptr;
    vellicord.SoundAlert();
    // With the re-entry hook removed, a new call plays normally, which shows the guard was
    // released.
    EXPECT_EQ(speaker.tones.size(), 4u);
}

}  // namespace
}  // namespace vellicord::testing

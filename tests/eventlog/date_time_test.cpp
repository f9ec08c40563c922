/*
 * Checks the date and time helpers: every formatting shape for one moment, minute arithmetic
 * across midnight, month, year and leap-day boundaries, and the count of midnights between two
 * moments, whichever way they run.
 */
#include "eventlog/date_time.hpp"

#include <gtest/gtest.h>

namespace vellicord {
namespace {

TEST(DateTime, FormatsEveryShape) {
    const LocalTime t = MakeLocalTime(2026, 12, 5, 20, 41, 18);
    EXPECT_EQ(FormatLogStamp(t), "05/12/26 (20:41:18) ");
    // The log stamp, with its trailing space, is 20 characters long, and the log tests rely on
    // that width.
    EXPECT_EQ(FormatLogStamp(t).size(), 20u);
    EXPECT_EQ(FormatGeneralDateTime(t), "05/12/2026 20:41:18");
    EXPECT_EQ(FormatTimeOfDay(t), "20:41:18");
    EXPECT_EQ(FormatHourMinute(t), "20:41");
    EXPECT_EQ(FormatDayStamp(t), "20261205");
    EXPECT_EQ(WeekdayName(t), "Saturday");
    // Single-digit fields are padded with zeros, and the year has two digits.
    EXPECT_EQ(FormatLogStamp(MakeLocalTime(2009, 1, 2, 3, 4, 5)), "02/01/09 (03:04:05) ");
}

TEST(DateTime, AddsCalendarMinutesAcrossMidnightAndMonths) {
    EXPECT_EQ(AddMinutes(MakeLocalTime(2026, 12, 31, 23, 58), 4), MakeLocalTime(2027, 1, 1, 0, 2));
    // 2028 is a leap year, so one hour past 28 February 23:00 is 29 February.
    EXPECT_EQ(AddMinutes(MakeLocalTime(2028, 2, 28, 23, 0), 60), MakeLocalTime(2028, 2, 29));
    EXPECT_EQ(AddMinutes(MakeLocalTime(2026, 3, 1, 0, 0), -1), MakeLocalTime(2026, 2, 28, 23, 59));
}

TEST(DateTime, CountsMidnightsNotHours) {
    struct Case {
        LocalTime from, to;
        long long boundaries;
    };
    // One second across midnight counts 1, a whole day without crossing counts 0, and a backward
    // span counts negative.
    const Case cases[] = {
        {MakeLocalTime(2026, 12, 5, 23, 59, 59), MakeLocalTime(2026, 12, 6, 0, 0, 0), 1},
        {MakeLocalTime(2026, 12, 5, 0, 0, 0), MakeLocalTime(2026, 12, 5, 23, 59, 59), 0},
        {MakeLocalTime(2026, 12, 5, 12, 0, 0), MakeLocalTime(2026, 12, 8, 1, 0, 0), 3},
        {MakeLocalTime(2026, 12, 6, 0, 0, 1), MakeLocalTime(2026, 12, 5, 23, 0, 0), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayBoundariesBetween(c.from, c.to), c.boundaries)
            << FormatGeneralDateTime(c.from) << " -> " << FormatGeneralDateTime(c.to);
    }
}

}  // namespace
}  // namespace vellicord

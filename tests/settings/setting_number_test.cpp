/*
 * Tests the conversions from settings text to numbers and switches, and the readers built on them.
 * Each conversion trims blanks and accepts True and False as words. It rounds a fraction to the
 * nearest whole number, sending halves to the even one. It raises error 13 for text that is not a
 * number and error 6 when the result does not fit the type. ReadSwitch and ReadInteger fall back
 * to the default only when the key is absent.
 */
#include "settings/setting_number.hpp"

#include <gtest/gtest.h>

#include "fakes/memory_settings.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

// Returns the error number the conversion raises, or 0 if it returns normally.
int ErrorOf(void (*read)(std::string_view), std::string_view text) {
    try {
        read(text);
    } catch (const RunTimeError& error) {
        return error.Number();
    }
    return 0;
}

struct IntegerCase {
    const char* text;
    int expected;  // value, or the error number when `fails`
    bool fails;
};

TEST(ToInteger, ReadsOrRaisesForEveryShapeOfText) {
    // 32767.5 fails because rounding to even gives 32768, one past the top. True reads as -1 and
    // False as 0. A lone sign or point, a comma, an exponent and a hex prefix are all rejected.
    const IntegerCase cases[] = {
        {"5", 5, false},         {"  -3\t", -3, false},     {"+7", 7, false},
        {"2.5", 2, false},       {"3.5", 4, false},         {"-2.5", -2, false},
        {"2.51", 3, false},      {".5", 0, false},          {"7.", 7, false},
        {"32767", 32767, false}, {"-32768", -32768, false}, {"32767.4", 32767, false},
        {"32767.5", 6, true},    {"32768", 6, true},        {"-32769", 6, true},
        {"", 13, true},          {"   ", 13, true},         {"abc", 13, true},
        {"1,5", 13, true},       {"1e3", 13, true},         {"5 5", 13, true},
        {"True", -1, false},     {" false ", 0, false},     {"-", 13, true},
        {".", 13, true},         {"0x10", 13, true},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        if (c.fails) {
            EXPECT_EQ(ErrorOf([](std::string_view t) { ToInteger(t); }, c.text), c.expected);
        } else {
            EXPECT_EQ(ToInteger(c.text), c.expected);
        }
    }
}

TEST(ToLong, HoldsThirtyTwoBitsAndRaisesBeyond) {
    EXPECT_EQ(ToLong("2147483647"), 2147483647);
    EXPECT_EQ(ToLong("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToLong(t); }, "2147483648"), 6);
    // Four hundred nines raise error 6, not error 13.
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToLong(t); }, std::string(400, '9')), 6);
}

TEST(ToDouble, KeepsTheFraction) {
    EXPECT_DOUBLE_EQ(ToDouble(" 0.1 "), 0.1);
    EXPECT_DOUBLE_EQ(ToDouble("-12.25"), -12.25);
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToDouble(t); }, "twelve"), 13);
}

// Only a whole part can be too big; a fraction too small for a double once
// raised Overflow as well.
TEST(ToDouble, AFractionTooSmallForADoubleIsZero) {
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(ToDouble(tiny), 0);
    EXPECT_EQ(ToDouble("-" + tiny.substr(1)), 0);
    EXPECT_EQ(ToInteger(" " + tiny), 0);
    EXPECT_FALSE(ToBoolean(tiny));
    // A whole part of 1 followed by 400 zeros, or 309 nines after leading zeros, is too large for
    // a double.
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToDouble(t); }, "1" + std::string(400, '0')), 6);
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToDouble(t); }, "00" + std::string(309, '9') + ".5"),
              6);
}

TEST(ToBoolean, TakesWordsOrNumbers) {
    EXPECT_TRUE(ToBoolean("True"));
    EXPECT_TRUE(ToBoolean(" true "));
    EXPECT_FALSE(ToBoolean("FALSE"));
    // Any nonzero number counts as true.
    EXPECT_TRUE(ToBoolean("1"));
    EXPECT_TRUE(ToBoolean("-1"));
    EXPECT_TRUE(ToBoolean("2"));
    EXPECT_FALSE(ToBoolean("0"));
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToBoolean(t); }, "yes"), 13);
    EXPECT_EQ(ErrorOf([](std::string_view t) { ToBoolean(t); }, ""), 13);
}

TEST(IsOn, OnlyExactlyOne) {
    EXPECT_TRUE(IsOn("1"));
    // IsOn compares the number, so 1.0 counts, but True, which reads as -1, and 2 do not.
    EXPECT_TRUE(IsOn("1.0"));
    EXPECT_FALSE(IsOn("True"));
    EXPECT_FALSE(IsOn("2"));
    EXPECT_FALSE(IsOn("0"));
    EXPECT_EQ(ErrorOf([](std::string_view t) { IsOn(t); }, "on"), 13);
}

TEST(ReadSettings, UseTheDefaultOnlyForAMissingKey) {
    fakes::MemorySettings settings;
    EXPECT_TRUE(ReadSwitch(settings, "LogToDisk", 1));
    EXPECT_EQ(ReadInteger(settings, "KeepLogs", 5), 5);
    settings.Set("LogToDisk", "0");
    EXPECT_FALSE(ReadSwitch(settings, "LogToDisk", 1));
    // An empty stored value is present, so it is parsed and raises instead of falling back to 5.
    settings.Set("KeepLogs", "");
    EXPECT_THROW(ReadInteger(settings, "KeepLogs", 5), RunTimeError);
}

}  // namespace
}  // namespace vellicord

/*
 * Checks RandomGenerator, whose output and state after each call are pinned to known values. Also
 * checks Scramble, which XORs each byte with a key stream that restarts on every call, so
 * scrambling twice restores the input.
 */
#include "settings/scrambler.hpp"

#include <gtest/gtest.h>

namespace vellicord {
namespace {

TEST(RandomGenerator, StepsThroughTheKnownStatesAndValues) {
    RandomGenerator generator;
    const std::uint32_t states[] = {11837123, 8949370, 9722709, 4858052, 5065847};
    const float values[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
    for (int i = 0; i < 5; ++i) {
        // The tolerance absorbs float rounding, while the state must match exactly.
        EXPECT_NEAR(generator.RandomNext(), values[i], 5e-7) << "call " << i + 1;
        EXPECT_EQ(generator.State(), states[i]) << "call " << i + 1;
    }
}

TEST(RandomGenerator, MinusOneReseedsFromAnyStateAndZeroRepeats) {
    // Whatever steps came before, -1 reseeds to one fixed state, and 0 returns the last value
    // again without advancing.
    for (int steps : {0, 1, 7}) {
        RandomGenerator generator;
        for (int i = 0; i < steps; ++i)
            generator.RandomNext();
        EXPECT_NEAR(generator.RandomNext(-1.0f), 0.2240070f, 5e-7);
        EXPECT_EQ(generator.State(), 3758214u);
        EXPECT_NEAR(generator.RandomNext(0.0f), 0.2240070f, 5e-7);
        EXPECT_EQ(generator.State(), 3758214u);
    }
}

TEST(RandomGenerator, RandomizeKeepsTheLowByte) {
    RandomGenerator generator;
    generator.RandomNext();  // 11837123 = 0xB49EC3
    // Randomize with 0.0 leaves only the low byte of the state.
    generator.Randomize(0.0);
    EXPECT_EQ(generator.State(), 0xC3u);
}

TEST(Scramble, IsItsOwnInverseOnEveryByte) {
    std::string all;
    for (int code = 0; code < 256; ++code)
        all.push_back(static_cast<char>(code));
    const std::string scrambled = Scramble(all);
    EXPECT_EQ(scrambled.size(), all.size());
    // Scrambling changes the text but not its length, and an empty string stays empty.
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(Scramble(scrambled), all);
    EXPECT_EQ(Scramble(""), "");
}

TEST(Scramble, EachPositionDependsOnlyOnItsOwnByte) {
    const std::string a = Scramble("secret");
    EXPECT_EQ(Scramble("secret"), a);
    const std::string b = Scramble("sXcret");
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i == 1) {
            EXPECT_NE(a[i], b[i]);
        } else {
            EXPECT_EQ(a[i], b[i]) << "position " << i;
        }
    }
    // Zero bytes give the key stream itself; it is the same on every call.
    const std::string stream = Scramble(std::string(6, '\0'));
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(static_cast<char>("secret"[i] ^ stream[i]), a[i]);
    }
}

}  // namespace
}  // namespace vellicord

/*
 * XORs each byte of a text with a byte drawn from a 24-bit linear congruential generator that
 * every call seeds the same way from kKey, so scrambling the result again gives the input back.
 * SeedFromKey mixes each key character into the state through RandomNext and Randomize, and
 * Scramble then steps the generator once per byte.
 */
#include "settings/scrambler.hpp"

#include <bit>

namespace vellicord {

namespace {

constexpr std::uint32_t kMultiplier = 1140671485;
constexpr std::uint32_t kIncrement = 12820163;
constexpr std::uint32_t kStateMask = 0xFFFFFF;
constexpr float kModulus = 16777216.0f;
constexpr std::string_view kKey = "quillfernbath";

}  // namespace

float RandomGenerator::RandomNext(std::optional<float> x) {
    if (x && *x == 0.0f)
        return static_cast<float>(state_) / kModulus;
    if (x && *x < 0.0f) {
        const auto bits = std::bit_cast<std::uint32_t>(*x);
        // A negative argument's float bit pattern, with its top byte folded into the low bits,
        // becomes the new 24-bit state.
        state_ = (bits + (bits >> 24)) & kStateMask;
    }
    state_ = (state_ * kMultiplier + kIncrement) & kStateMask;
    return static_cast<float>(state_) / kModulus;
}

void RandomGenerator::Randomize(double x) {
    const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 32);
    const std::uint32_t hash = (high ^ (high >> 16)) & 0xFFFF;
    state_ = (state_ & 0xFF) | (hash << 8);
}

void RandomGenerator::SeedFromKey(std::string_view key) {
    Randomize(RandomNext(-1.0f));
    for (const char character : key) {
        const double code = static_cast<unsigned char>(character);
        const float u = RandomNext();
        const auto y = static_cast<float>(-static_cast<double>(u) * code);
        Randomize(RandomNext(y));
    }
}

std::string Scramble(std::string_view text) {
    std::string result(text);
    RandomGenerator generator;
    generator.SeedFromKey(kKey);
    for (char& character : result) {
        // RandomNext returns state / 2^24, which lies in [0, 1), so the product truncates to a key
        // byte from 0 to 255.
        const auto keyByte = static_cast<unsigned>(generator.RandomNext() * 256.0f);
        character = static_cast<char>(static_cast<unsigned char>(character) ^ keyByte);
    }
    return result;
}

}  // namespace vellicord

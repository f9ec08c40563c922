#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellicord {

// The small linear congruential generator behind the password scrambler.
// Its arithmetic is fixed: stored passwords depend on every bit of it.
class RandomGenerator {
  public:
    static constexpr std::uint32_t kStartState = 327680;

    // With no argument or a positive one: steps, then returns state / 2^24.
    // Negative: reseeds from the argument's bit pattern, then steps.
    // Zero: returns the current value without stepping.
    float RandomNext(std::optional<float> x = std::nullopt);
    // Replaces bits 8 to 23 of the state with a hash of the argument.
    void Randomize(double x);
    void SeedFromKey(std::string_view key);

    std::uint32_t State() const { return state_; }

  private:
    std::uint32_t state_ = kStartState;
};

// Turns a plain password into its stored form and back: the same call both
// ways. Works on bytes; the result has the same length as the argument.
std::string Scramble(std::string_view text);

}  // namespace vellicord

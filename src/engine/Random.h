#pragma once
#include <cstdint>

namespace eng {

// The one shared random source of the game. Seeded once per run (command line --seed N or
// AKSHAR_SEED); the game never seeds it itself.
namespace Random {
void Seed(std::uint64_t seed);
std::uint64_t CurrentSeed();
int Range(int minInclusive, int maxExclusive);        // uniform integer; returns min when max <= min
float Range(float minInclusive, float maxInclusive);  // uniform float
float Value();                                        // uniform in [0, 1]
}  // namespace Random

}  // namespace eng

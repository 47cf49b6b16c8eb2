/*
 * Keeps one 64-bit Mersenne Twister behind the random functions, so results depend on the seed and
 * on the order of all draws.
 */
#include "engine/Random.h"

#include <random>

namespace eng::Random {
namespace {
struct State {
    std::mt19937_64 gen{0};
    std::uint64_t seed = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Seed(std::uint64_t seed) {
    S().seed = seed;
    S().gen.seed(seed);
}

std::uint64_t CurrentSeed() { return S().seed; }

// Range(0, 3) gives 0, 1 or 2; an empty range returns the minimum without using up a draw.
int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(S().gen);
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Value() {
    // 24 random bits: every value in [0, 1] is reachable, both ends included.
    return static_cast<float>(S().gen() >> 40) / static_cast<float>((1u << 24) - 1);
}

}  // namespace eng::Random

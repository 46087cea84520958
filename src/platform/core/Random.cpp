/*
 * Draws numbers from one global state that each Next advances, so results depend on the seed and
 * the order of calls.
 */
#include "platform/core/Random.h"

namespace hg::Random {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same on every machine.
uint64_t state[4] = {1, 2, 3, 4};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : state) s = SplitMix(x);
}

uint64_t Next() {
    const uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits keeps wide ranges from overflowing int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

// Keeps the top 24 bits, which a float holds exactly; 16777215 / 16777215 makes 1 reachable.
float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace hg::Random

#pragma once
// Random: the one seedable source for every random choice the game makes. The same
// seed gives the same choices on every machine, so scenarios and replays repeat.
#include <cstdint>

namespace hg::Random {

void Seed(uint64_t seed);
// An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [min, max].
float Range(float min, float max);
float Value();  // in [0, 1]
uint64_t Next();

}  // namespace hg::Random

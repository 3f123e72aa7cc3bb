#pragma once
// Seeded randomness: the runtime seeds one generator, so a run replays exactly.
#include <cstdint>

namespace qm::random {

/// Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
int Range(int minInclusive, int maxExclusive);
/// Uniform float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
void Seed(uint64_t seed);

}  // namespace qm::random

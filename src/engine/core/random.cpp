#include "platform/random.h"

#include <random>

namespace qm::random {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine(1);
  return engine;
}
}  // namespace

// Our own mapping instead of std::uniform_*_distribution: the standard leaves their
// algorithms to the library, and a replay must draw the same numbers everywhere.
int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Engine()() % span));
}

float Range(float minInclusive, float maxInclusive) {
  double unit = static_cast<double>(Engine()() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

void Seed(uint64_t seed) { Engine().seed(seed); }

}  // namespace qm::random

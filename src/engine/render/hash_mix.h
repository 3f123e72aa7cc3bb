#pragma once
// Folding one 64-bit value into a running hash: the kept layers and kept popups name what a
// run of renderers or UI parts draws by it.
#include <cstdint>

namespace qm::render {

inline uint64_t MixHash(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

}  // namespace qm::render

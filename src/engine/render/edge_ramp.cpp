#include "engine/render/edge_ramp.h"

#include <algorithm>
#include <cmath>

namespace qm::render {
namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

uint64_t KeyOf(const CanvasVertex& v) {
  // Positions closer than 1/256 of a pixel are one corner: the end of an arc and the start
  // of the straight side after it, computed apart, may differ in their last bits, and a
  // sliver edge between them would turn the ramp's corner in any direction.
  auto grid = [](float c) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::lround(std::clamp(c, -8e6f, 8e6f) * 256)));
  };
  return (uint64_t{grid(v.x)} << 32) | grid(v.y);
}

}  // namespace

void EdgeRampScratch::Slots::Reset(size_t count) {
  size_t capacity = 64;
  while (capacity < count * 2) capacity <<= 1;
  if (keys.size() < capacity) {
    keys.assign(capacity, 0);
    values.assign(capacity, 0);
    stamps.assign(capacity, 0);
    generation = 0;
  }
  if (++generation == 0) {
    std::fill(stamps.begin(), stamps.end(), 0);
    generation = 1;
  }
}

uint32_t EdgeRampScratch::Slots::FindOrAdd(uint64_t key, uint32_t value) {
  const size_t mask = keys.size() - 1;
  uint64_t h = key * 0x9e3779b97f4a7c15ull;
  size_t at = static_cast<size_t>(h ^ (h >> 29)) & mask;
  while (stamps[at] == generation) {
    if (keys[at] == key) return values[at];
    at = (at + 1) & mask;
  }
  stamps[at] = generation;
  keys[at] = key;
  values[at] = value;
  return value;
}

void AddEdgeRamp(const std::vector<CanvasVertex>& vertices, const std::vector<uint32_t>& indices,
                 uint32_t base, size_t firstIndex, float width, Vec2 target, EdgeRampScratch& s,
                 std::vector<CanvasVertex>& rampVertices, std::vector<uint32_t>& rampIndices,
                 uint32_t rampBase) {
  const uint32_t n = static_cast<uint32_t>(vertices.size() - base);
  if (n < 3 || indices.size() < firstIndex + 3) return;
  auto at = [&](uint32_t local) {
    return Vec2{vertices[base + local].x, vertices[base + local].y};
  };

  // Corners by position: pieces of one mesh (a stroke's segments and joins) share points.
  s.corner.resize(n);
  s.slots.Reset(n);
  for (uint32_t i = 0; i < n; ++i) s.corner[i] = s.slots.FindOrAdd(KeyOf(vertices[base + i]), i);

  // Edges that only one triangle has are the outline.
  s.edges.clear();
  s.uses.clear();
  s.slots.Reset((indices.size() - firstIndex) * 2);
  for (size_t t = firstIndex; t + 2 < indices.size(); t += 3) {
    const uint32_t v[3] = {indices[t] - base, indices[t + 1] - base, indices[t + 2] - base};
    for (int e = 0; e < 3; ++e) {
      const uint32_t a = v[e], b = v[(e + 1) % 3], c = v[(e + 2) % 3];
      const uint32_t ca = s.corner[a], cb = s.corner[b];
      if (ca == cb) continue;
      const uint32_t lo = std::min(ca, cb), hi = std::max(ca, cb);
      const auto next = static_cast<uint32_t>(s.edges.size());
      const uint32_t first = s.slots.FindOrAdd((uint64_t{lo} << 32) | hi, next);
      if (first == next) {
        s.edges.push_back({lo, hi, a, b, c});
        s.uses.push_back(1);
      } else {
        ++s.uses[first];
      }
    }
  }
  s.outline.clear();
  s.outward.clear();
  s.normalSum.assign(n, Vec2{});
  s.edgesAt.assign(n, 0);
  for (size_t i = 0; i < s.edges.size(); ++i) {
    if (s.uses[i] != 1) continue;
    const auto& e = s.edges[i];
    const Vec2 p = at(e.from), q = at(e.to), d = q - p;
    // An edge off the target by more than the ramp (a ground reaching past the screen's
    // side) needs none.
    if ((p.x < -2 * width && q.x < -2 * width) || (p.y < -2 * width && q.y < -2 * width) ||
        (p.x > target.x + 2 * width && q.x > target.x + 2 * width) ||
        (p.y > target.y + 2 * width && q.y > target.y + 2 * width))
      continue;
    const float len = d.Length();
    if (len <= 1e-4f) continue;
    Vec2 out{d.y / len, -d.x / len};
    if (Dot(out, at(e.opposite) - p) > 0) out = out * -1.0f;
    s.outline.push_back(e);
    s.outward.push_back(out);
    for (uint32_t c : {e.lo, e.hi}) {
      s.normalSum[c] = s.normalSum[c] + out;
      if (s.edgesAt[c] < 255) ++s.edgesAt[c];
    }
  }
  if (s.outline.empty()) return;

  // The ramp's outer corner lies on the mitre of a corner's two outline edges (at most twice
  // the width away, for sharp corners); a corner with more edges (pieces that only touch)
  // leaves each edge its own normal.
  s.shift.assign(n, Vec2{});
  for (size_t k = 0; k < s.outline.size(); ++k) {
    for (uint32_t c : {s.outline[k].lo, s.outline[k].hi}) {
      if (s.edgesAt[c] != 2) continue;
      const float len = s.normalSum[c].Length();
      if (len < 0.2f) {  // a spike folding back on itself
        s.edgesAt[c] = 0;
        continue;
      }
      const Vec2 m = s.normalSum[c] * (1.0f / len);
      s.shift[c] = m * (width / std::max(Dot(m, s.outward[k]), 0.5f));
    }
  }
  // The ramp: from the colour at the outline to clear a pixel further out.
  rampVertices.reserve(rampVertices.size() + s.outline.size() * 4);
  rampIndices.reserve(rampIndices.size() + s.outline.size() * 6);
  for (size_t k = 0; k < s.outline.size(); ++k) {
    const auto& e = s.outline[k];
    const uint32_t first = rampBase + static_cast<uint32_t>(rampVertices.size());
    for (uint32_t v : {e.from, e.to}) {
      const uint32_t c = s.corner[v];
      const Vec2 inner = at(v);
      const Vec2 outer = inner + (s.edgesAt[c] == 2 ? s.shift[c] : s.outward[k] * width);
      SDL_Color colour = vertices[base + v].color;
      rampVertices.push_back({inner.x, inner.y, colour});
      colour.a = 0;
      rampVertices.push_back({outer.x, outer.y, colour});
    }
    // first: inner from, +1 outer from, +2 inner to, +3 outer to.
    rampIndices.insert(rampIndices.end(),
                       {first, first + 2, first + 3, first, first + 3, first + 1});
  }
}

}  // namespace qm::render

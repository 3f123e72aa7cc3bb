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

void AddEdgeRamp(const std::vector<CanvasVertex>& vertices, const std::vector<uint32_t>& indices,
                 uint32_t base, size_t firstIndex, float width, EdgeRampScratch& s,
                 std::vector<CanvasVertex>& rampVertices, std::vector<uint32_t>& rampIndices,
                 uint32_t rampBase) {
  const uint32_t n = static_cast<uint32_t>(vertices.size() - base);
  if (n < 3 || indices.size() < firstIndex + 3) return;
  auto at = [&](uint32_t local) {
    return Vec2{vertices[base + local].x, vertices[base + local].y};
  };

  // Corners by position: pieces of one mesh (a stroke's segments and joins) share points.
  s.keys.resize(n);
  for (uint32_t i = 0; i < n; ++i) s.keys[i] = {KeyOf(vertices[base + i]), i};
  std::sort(s.keys.begin(), s.keys.end());
  s.corner.resize(n);
  for (uint32_t k = 0; k < n; ++k)
    s.corner[s.keys[k].second] = k > 0 && s.keys[k].first == s.keys[k - 1].first
                                     ? s.corner[s.keys[k - 1].second]
                                     : s.keys[k].second;

  // Edges that only one triangle has are the outline.
  s.edges.clear();
  for (size_t t = firstIndex; t + 2 < indices.size(); t += 3) {
    const uint32_t v[3] = {indices[t] - base, indices[t + 1] - base, indices[t + 2] - base};
    for (int e = 0; e < 3; ++e) {
      const uint32_t a = v[e], b = v[(e + 1) % 3], c = v[(e + 2) % 3];
      const uint32_t ca = s.corner[a], cb = s.corner[b];
      if (ca == cb) continue;
      s.edges.push_back({std::min(ca, cb), std::max(ca, cb), a, b, c});
    }
  }
  std::sort(s.edges.begin(), s.edges.end(),
            [](const auto& x, const auto& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  s.outline.clear();
  s.outward.clear();
  s.normalSum.assign(n, Vec2{});
  s.edgesAt.assign(n, 0);
  for (size_t i = 0; i < s.edges.size();) {
    size_t j = i + 1;
    while (j < s.edges.size() && s.edges[j].lo == s.edges[i].lo && s.edges[j].hi == s.edges[i].hi)
      ++j;
    if (j == i + 1) {
      const auto& e = s.edges[i];
      const Vec2 p = at(e.from), d = at(e.to) - p;
      const float len = d.Length();
      if (len > 1e-4f) {
        Vec2 out{d.y / len, -d.x / len};
        if (Dot(out, at(e.opposite) - p) > 0) out = out * -1.0f;
        s.outline.push_back(e);
        s.outward.push_back(out);
        for (uint32_t c : {e.lo, e.hi}) {
          s.normalSum[c] = s.normalSum[c] + out;
          if (s.edgesAt[c] < 255) ++s.edgesAt[c];
        }
      }
    }
    i = j;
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

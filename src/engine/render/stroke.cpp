#include "engine/render/stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMiterCos = 0.906f;  // turns up to 25 degrees are mitred
constexpr float kRoundCos = -0.5f;   // turns up to 120 degrees are rounded

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 Left(Vec2 d) { return {-d.y, d.x}; }
Vec2 Rotated(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
bool IsZero(Vec2 v) { return v.x == 0 && v.y == 0; }

uint32_t Add(StrokeSink& out, Vec2 p, Color c) {
  if (out.colors) out.colors->push_back(c);
  return out.mesh.Add(p);
}

// Points of the arc around `center` from `from` to `to` (both kept exact) turning by sweep,
// fanned from the pivot; a triangle that would end on the pivot itself is left out.
void Arc(StrokeSink& out, Vec2 center, Vec2 from, Vec2 to, float sweep, int segments, Vec2 pivot,
         Color c) {
  const uint32_t p0 = Add(out, pivot, c);
  uint32_t prev = Add(out, from, c);
  for (int i = 1; i <= segments; ++i) {
    Vec2 p = i == segments
                 ? to
                 : center + Rotated(from - center, sweep * static_cast<float>(i) / segments);
    if (p == pivot) break;
    uint32_t next = Add(out, p, c);
    out.mesh.Triangle(p0, prev, next);
    prev = next;
  }
}

}  // namespace

StrokeJoin MakeJoin(const Vec2* prev, Vec2 p, const Vec2* next, float h) {
  StrokeJoin j;
  j.point = p;
  j.halfWidth = h;
  const Vec2 in = prev ? Direction(*prev, p) : Vec2{};
  const Vec2 out = next ? Direction(p, *next) : Vec2{};
  if (!IsZero(in)) j.inLeft = p + Left(in) * h, j.inRight = p - Left(in) * h;
  if (!IsZero(out)) j.outLeft = p + Left(out) * h, j.outRight = p - Left(out) * h;
  if (!prev) {
    j.kind = IsZero(out) ? StrokeJoin::Kind::None : StrokeJoin::Kind::Start;
    return j;
  }
  if (!next) {
    j.kind = IsZero(in) ? StrokeJoin::Kind::None : StrokeJoin::Kind::End;
    return j;
  }
  if (IsZero(in) && IsZero(out)) return j;  // None
  j.kind = StrokeJoin::Kind::Break;
  if (IsZero(in) || IsZero(out)) return j;

  const float cosTurn = Dot(in, out);
  if (cosTurn < kRoundCos) return j;
  // The inner corner: where the two inner edges cross, on the bisector of the normals.
  Vec2 bisector = Left(in) + Left(out);
  bisector = bisector * (1.0f / bisector.Length());
  const float reach = h / Dot(bisector, Left(in));
  // How far along each segment the corner lies: beyond a segment's length the edges would
  // fold over.
  const float along = std::sqrt(std::max(reach * reach - h * h, 0.0f));
  if (along > std::min(Distance(*prev, p), Distance(p, *next))) return j;

  if (cosTurn >= kMiterCos) {
    j.kind = StrokeJoin::Kind::Miter;
    j.inLeft = j.outLeft = p + bisector * reach;
    j.inRight = j.outRight = p - bisector * reach;
    return j;
  }
  j.kind = StrokeJoin::Kind::Round;
  if (Cross(in, out) > 0) {  // a left turn: the inner corner is on the left
    j.pivot = j.inLeft = j.outLeft = p + bisector * reach;
    j.arcFrom = j.inRight;
    j.arcTo = j.outRight;
  } else {
    j.pivot = j.inRight = j.outRight = p - bisector * reach;
    j.arcFrom = j.inLeft;
    j.arcTo = j.outLeft;
  }
  Vec2 a = j.arcFrom - p, b = j.arcTo - p;
  j.sweep = std::atan2(Cross(a, b), Dot(a, b));
  return j;
}

void AddJoinFill(StrokeSink out, const StrokeJoin& j, Color c) {
  if (j.kind == StrokeJoin::Kind::Break) {
    AddDot(out, j.point, j.halfWidth, c);
  } else if (j.kind == StrokeJoin::Kind::Round) {
    int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(j.sweep) / (2 * kPi / kRoundSegments))));
    Arc(out, j.point, j.arcFrom, j.arcTo, j.sweep, segments, j.pivot, c);
  }
}

void AddSegment(StrokeSink out, const StrokeJoin& from, const StrokeJoin& to, Color fromColor,
                Color toColor) {
  using Kind = StrokeJoin::Kind;
  if (from.kind == Kind::None || from.kind == Kind::End || to.kind == Kind::None ||
      to.kind == Kind::Start)
    return;
  if (IsZero(Direction(from.point, to.point))) return;
  uint32_t l0 = Add(out, from.outLeft, fromColor), r0 = Add(out, from.outRight, fromColor);
  uint32_t r1 = Add(out, to.inRight, toColor), l1 = Add(out, to.inLeft, toColor);
  out.mesh.Triangle(l0, r0, r1);
  out.mesh.Triangle(l0, r1, l1);
}

void AddStartCap(StrokeSink out, const StrokeJoin& j, Color c) {
  if (j.kind != StrokeJoin::Kind::Start) return;
  // From the left corner round the back to the right corner, fanned from the right corner so
  // that the cap's first edge is the segment's own start edge.
  Arc(out, j.point, j.outLeft, j.outRight, kPi, kRoundSegments / 2, j.outRight, c);
}

void AddEndCap(StrokeSink out, const StrokeJoin& j, Color c) {
  if (j.kind != StrokeJoin::Kind::End) return;
  Arc(out, j.point, j.inRight, j.inLeft, kPi, kRoundSegments / 2, j.inLeft, c);
}

void AddDot(StrokeSink out, Vec2 center, float radius, Color c) {
  uint32_t mid = Add(out, center, c);
  const Vec2 first{center.x + radius, center.y};
  uint32_t prev = Add(out, first, c);
  for (int i = 1; i <= kRoundSegments; ++i) {
    Vec2 p = i == kRoundSegments
                 ? first
                 : center + Rotated({radius, 0}, 2 * kPi * static_cast<float>(i) / kRoundSegments);
    uint32_t next = Add(out, p, c);
    out.mesh.Triangle(mid, prev, next);
    prev = next;
  }
}

void StrokePolyline(Mesh& mesh, const std::vector<Vec2>& points, float h, bool closed) {
  StrokeSink out{mesh};
  std::vector<Vec2> pts;
  pts.reserve(points.size());
  for (Vec2 p : points)
    if (pts.empty() || !IsZero(Direction(pts.back(), p))) pts.push_back(p);
  if (closed && pts.size() > 1 && IsZero(Direction(pts.back(), pts.front()))) pts.pop_back();
  const size_t n = pts.size();
  if (n == 0 || h <= 0) return;
  if (n == 1) {
    AddDot(out, pts[0], h);
    return;
  }
  std::vector<StrokeJoin> joins(n);
  for (size_t i = 0; i < n; ++i) {
    const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    const Vec2* prev = hasPrev ? &pts[(i + n - 1) % n] : nullptr;
    const Vec2* next = hasNext ? &pts[(i + 1) % n] : nullptr;
    joins[i] = MakeJoin(prev, pts[i], next, h);
  }
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) AddSegment(out, joins[i], joins[(i + 1) % n]);
  for (const StrokeJoin& j : joins) AddJoinFill(out, j);
  if (!closed) {
    AddStartCap(out, joins.front());
    AddEndCap(out, joins.back());
  }
}

}  // namespace qm::render

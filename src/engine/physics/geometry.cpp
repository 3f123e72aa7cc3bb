/*
 * Turns collider outlines into shapes the physics engine accepts: convex pieces for polygons,
 * fewer segments for polylines. ConvexPieces cleans the ring, makes it counter-clockwise, rejects
 * crossings, cuts it into triangles, merges these and drops unusable pieces. In between it handles
 * rings of indices into one point array, so shared edges are found by comparing integers rather
 * than coordinates. The functions share no state.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qm::physics_geometry {
namespace {

// Double copy of a Vec2: the side tests below subtract nearly equal products, where float rounding
// could flip a sign.
struct P {
  double x, y;
};

P ToP(Vec2 v) { return {v.x, v.y}; }

// Twice the signed area of triangle o, a, b: positive when the path turns left at a. For (0,0),
// (1,0), (0,1) it is 1; swapping the last two gives -1.
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Smallest area the physics engine accepts for a polygon piece.
constexpr double kMinArea = 1e-6;

// Tests only that each corner turns left. A star drawn in one stroke passes too, so ConvexPieces
// must run CrossesItself first.
bool StrictlyConvex(const std::vector<P>& pts, const std::vector<int>& ring) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    P a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
    if (Cross(a, b, c) <= 0) return false;
  }
  return true;
}

// True when p lies inside triangle abc or on its boundary (abc counter-clockwise).
bool InTriangle(P p, P a, P b, P c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool SamePoint(P a, P b) { return a.x == b.x && a.y == b.y; }

// Merges polygon b into a across a shared edge (a[i] -> a[i+1] is b[j+1] -> b[j]); both are
// counter-clockwise index rings. Returns an empty ring when they share no edge.
std::vector<int> MergeAcrossEdge(const std::vector<int>& a, const std::vector<int>& b) {
  const size_t na = a.size(), nb = b.size();
  for (size_t i = 0; i < na; ++i) {
    int u = a[i], v = a[(i + 1) % na];
    for (size_t j = 0; j < nb; ++j) {
      if (b[j] != v || b[(j + 1) % nb] != u) continue;
      // The result runs round a from v to u, then takes b's vertices beyond the shared edge. With
      // a = {0,1,2} and b = {0,2,3} the shared edge is 2 to 0, and the result is {0,1,2,3}.
      std::vector<int> out;
      out.reserve(na + nb - 2);
      for (size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);
      for (size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);
      return out;
    }
  }
  return {};
}

// Unlike StrictlyConvex this lets straight corners pass, with a little slack for rounding, since
// joining two triangles can leave a vertex on a straight side.
bool ConvexOrFlat(const std::vector<P>& pts, const std::vector<int>& ring) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    P a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
    if (Cross(a, b, c) < -1e-12) return false;
  }
  return true;
}

// Proper or touching intersection of segments ab and cd.
bool SegmentsMeet(P a, P b, P c, P d) {
  // Each value tells on which side of one segment an endpoint of the other lies. Opposite signs in
  // both pairs mean a proper crossing; a zero means an endpoint is on the other's line, and the
  // bounding box then decides whether it is on the segment.
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto onSegment = [](P p, P q, P r) {  // r on pq, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
         (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

// Compares each pair of edges that are not neighbours, so the cost is quadratic. Neighbours share
// an endpoint and would count as meeting. A vertex that merely touches a distant edge counts as a
// crossing.
bool CrossesItself(const std::vector<P>& pts) {
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsMeet(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
    }
  return false;
}

}  // namespace

// Shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; an empty
// polygon gives 0.
double SignedArea2(const std::vector<Vec2>& polygon) {
  double sum = 0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    P a = ToP(polygon[i]), b = ToP(polygon[(i + 1) % n]);
    sum += a.x * b.y - a.y * b.x;
  }
  return sum;
}

std::vector<Vec2> CleanRing(const std::vector<Vec2>& polygon, float weld) {
  std::vector<Vec2> ring;
  ring.reserve(polygon.size());
  for (Vec2 p : polygon)
    if (ring.empty() || Distance(ring.back(), p) >= weld) ring.push_back(p);
  while (ring.size() > 1 && Distance(ring.front(), ring.back()) < weld) ring.pop_back();
  // Remove points on the line through their neighbours until none is left.
  bool removed = true;
  while (removed && ring.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
      const size_t n = ring.size();
      P a = ToP(ring[(i + n - 1) % n]), b = ToP(ring[i]), c = ToP(ring[(i + 1) % n]);
      double len = std::hypot(c.x - a.x, c.y - a.y);
      // The cross product is the length of ac times b's distance from that line, so the limit
      // scales with the length and amounts to a fixed distance.
      if (std::fabs(Cross(a, b, c)) <= 1e-9 * std::max(len, 1e-9)) {
        // The next point slides into slot i and the loop steps over it; the outer loop's further
        // round catches it.
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      }
    }
  }
  return ring;
}

// Convexity itself is the caller's duty. Clockwise points have negative area and fail, which is
// why mirrored box corners are reversed before this call.
bool IsUsableConvex(const std::vector<Vec2>& piece, float weld) {
  if (piece.size() < 3) return false;
  for (size_t i = 0; i < piece.size(); ++i)
    for (size_t j = i + 1; j < piece.size(); ++j)
      if (Distance(piece[i], piece[j]) < weld) return false;
  return SignedArea2(piece) * 0.5 > kMinArea;
}

// Writes error only on failure and does not clear it, so callers should pass an empty string.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& polygon, int maxVertices,
                                            float weld, std::string* error) {
  std::vector<Vec2> ring = CleanRing(polygon, weld);
  std::vector<std::vector<Vec2>> out;
  if (ring.size() < 3) {
    if (error) *error = "fewer than three distinct, non-collinear points";
    return out;
  }
  // All later corner tests read a left turn as convex, so clockwise input is reversed here.
  if (SignedArea2(ring) < 0) std::reverse(ring.begin(), ring.end());
  std::vector<P> pts;
  pts.reserve(ring.size());
  for (Vec2 v : ring) pts.push_back(ToP(v));
  if (CrossesItself(pts)) {
    if (error) *error = "the outline crosses itself";
    return out;
  }

  std::vector<int> all(ring.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  if (static_cast<int>(ring.size()) <= maxVertices && StrictlyConvex(pts, all)) {
    out.push_back(ring);
    return out;
  }

  // Ear clipping.
  std::vector<std::vector<int>> polys;
  std::vector<int> rest = all;
  // Each cut removes the tip ib and leaves the diagonal from ia to ic as an edge of the rest, so n
  // points give n - 2 triangles.
  while (rest.size() > 3) {
    const size_t n = rest.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      int ia = rest[(i + n - 1) % n], ib = rest[i], ic = rest[(i + 1) % n];
      P a = pts[ia], b = pts[ib], c = pts[ic];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner: not an ear
      bool blocked = false;
      for (int k : rest) {
        if (k == ia || k == ib || k == ic) continue;
        P p = pts[k];
        if (SamePoint(p, a) || SamePoint(p, b) || SamePoint(p, c)) continue;
        // Points on the boundary block as well; otherwise the cut could run through another
        // vertex.
        if (InTriangle(p, a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      polys.push_back({ia, ib, ic});
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      if (error) *error = "no ear left to cut (the outline is not simple)";
      // Emptying the rest skips the final triangle below. Triangles already cut go on to merging,
      // so pieces can be returned together with an error.
      rest.clear();
      break;
    }
  }
  if (rest.size() == 3 && Cross(pts[rest[0]], pts[rest[1]], pts[rest[2]]) > 0)
    polys.push_back(rest);

  // Merge neighbours while the union stays convex and small enough.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < polys.size() && !merged; ++a) {
      for (size_t b = a + 1; b < polys.size() && !merged; ++b) {
        // The two shared vertices count once: two triangles give 3 + 3 - 2 = 4.
        if (static_cast<int>(polys[a].size() + polys[b].size()) - 2 > maxVertices) continue;
        std::vector<int> m = MergeAcrossEdge(polys[a], polys[b]);
        if (m.empty() || !ConvexOrFlat(pts, m)) continue;
        polys[a] = std::move(m);
        // b lies after a, so erasing it leaves polys[a] in place. The search then restarts, as the
        // grown piece may fit neighbours that were passed over.
        polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
      }
    }
  }

  for (auto& poly : polys) {
    std::vector<Vec2> piece;
    piece.reserve(poly.size());
    for (int i : poly) piece.push_back(ring[static_cast<size_t>(i)]);
    // Slivers are dropped without setting error.
    if (IsUsableConvex(piece, weld)) out.push_back(std::move(piece));
  }
  return out;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // Position of p's projection along ab, clamped to the ends. For p = (5,1), a = (0,0), b = (3,0)
  // it is 15/9, clamped to 1, so the distance is measured to b. When a equals b, it is measured to
  // a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return static_cast<float>(std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
}

std::vector<Vec2> SimplifyPolyline(const std::vector<Vec2>& points, float tolerance) {
  // Also keeps empty input away from front() and size() - 1 below.
  if (points.size() <= 2) return points;
  std::vector<char> keep(points.size(), 0);
  keep.front() = keep.back() = 1;
  // An explicit stack replaces recursion, so a long stroke cannot exhaust the call stack. Span
  // order is irrelevant, because results are only marks in keep.
  std::vector<std::pair<size_t, size_t>> spans{{0, points.size() - 1}};
  while (!spans.empty()) {
    auto [a, b] = spans.back();
    spans.pop_back();
    // A span without inner points keeps -1 and is not split.
    float farthest = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      const float d = DistanceToSegment(points[i], points[a], points[b]);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    if (farthest > tolerance) {
      keep[at] = 1;
      spans.push_back({a, at});
      spans.push_back({at, b});
    }
  }
  std::vector<Vec2> out;
  for (size_t i = 0; i < points.size(); ++i)
    if (keep[i]) out.push_back(points[i]);
  return out;
}

}  // namespace qm::physics_geometry

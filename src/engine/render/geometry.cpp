/*
 * Plane geometry for drawing: affine maps, closed outlines and the triangles that fill them.
 * RoundedBoxEdge and CircleEdge return points running counter-clockwise (y up) with the closing
 * edge implied, a form Triangulate can take. Triangulate returns indices into the caller's own
 * points, trying the strip of StripConvex first and clipping ears when a corner does not turn
 * left. Stripes starts from finished triangles instead, cuts each with ClipHalfPlane and appends
 * the pieces to a Mesh as fans. No state is kept between calls.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene.h"

namespace qm::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Inclusive test: a point on an edge of the candidate ear also blocks it, which keeps
// outlines that touch themselves from producing overlapping triangles.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // The corners must run counter-clockwise; for a clockwise triangle the signs flip and inside
  // points fail the test.
  float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Positive when a -> b -> c turns left by more than rounding noise.
bool IsConvexCorner(Vec2 a, Vec2 b, Vec2 c) {
  Vec2 u = b - a, v = c - b;
  float cr = Cross(u, v);
  // Scaling by both lengths makes this a limit on the sine of the turn, so the size of the shape
  // does not matter. A zero-length side gives 0 > 0, so a repeated point is never convex.
  return cr > 1e-7f * u.Length() * v.Length();
}

void FanConvex(Mesh& out, const std::vector<Vec2>& convex) {
  if (convex.size() < 3) return;
  uint32_t first = out.Add(convex[0]);
  uint32_t prev = out.Add(convex[1]);
  for (size_t i = 2; i < convex.size(); ++i) {
    uint32_t next = out.Add(convex[i]);
    out.Triangle(first, prev, next);
    prev = next;
  }
}

}  // namespace

Affine Affine::operator*(const Affine& i) const {
  // The right-hand map acts first: its columns go through this linear part, and its translation is
  // mapped before this one's is added.
  return {a * i.a + c * i.b, b * i.a + d * i.b,        a * i.c + c * i.d,
          b * i.c + d * i.d, a * i.tx + c * i.ty + tx, b * i.tx + d * i.ty + ty};
}

Affine Affine::Of(const Transform& t) {
  // Three probe points give the matrix: the origin's image is the translation, and the unit
  // points' images less that are the columns.
  Vec2 o = t.TransformPoint({0, 0});
  Vec2 x = t.TransformPoint({1, 0}) - o;
  Vec2 y = t.TransformPoint({0, 1}) - o;
  return {x.x, x.y, y.x, y.y, o.x, o.y};
}

Affine Affine::Rotate(float degrees) {
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}

Vec2 Affine::CircleExtents(float r) const {
  // The largest x of a mapped circle is the maximum of r(a cos t + c sin t), which is r times the
  // length of row (a, c). Scaling by 2 in x only with r = 3 gives {6, 3}. The translation plays no
  // part.
  return {r * std::sqrt(a * a + c * c), r * std::sqrt(b * b + d * d)};
}

Vec2 Direction(Vec2 a, Vec2 b) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len < 1e-6f) return {0, 0};
  return d * (1.0f / len);
}

float SignedArea(const std::vector<Vec2>& polygon) {
  double sum = 0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    Vec2 p = polygon[i], q = polygon[(i + 1) % n];
    // Positive for counter-clockwise outlines. Doubles keep the small difference of two large
    // products from being rounded away.
    sum += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(sum * 0.5);
}

float TrianglesArea(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices) {
  double sum = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
    sum += std::fabs(Cross(b - a, c - a)) * 0.5;
  }
  return static_cast<float>(sum);
}

namespace {
// A strictly convex ring (every corner turns left) is cut into a strip that zig-zags down
// from its highest point, always taking the higher of the two next points. Its triangles lie
// across the shape like rungs of a ladder instead of thin wedges from one corner, which the
// software rasteriser (it visits each triangle's whole bounding box) fills far faster.
bool StripConvex(const std::vector<Vec2>& polygon, const std::vector<uint32_t>& ring,
                 std::vector<uint32_t>& out) {
  const size_t m = ring.size();
  // All corners are checked before anything is appended, so on false `out` is untouched and the
  // caller can go on filling it.
  for (size_t k = 0; k < m; ++k)
    if (!IsConvexCorner(polygon[ring[(k + m - 1) % m]], polygon[ring[k]],
                        polygon[ring[(k + 1) % m]]))
      return false;
  size_t top = 0;
  for (size_t k = 1; k < m; ++k)
    if (polygon[ring[k]].y > polygon[ring[top]].y) top = k;
  // `lo` walks forward along the ring and `hi` backward until they meet. A ring of m points gives
  // m - 2 triangles, each listed in ring order so the winding stays the same.
  size_t lo = (top + 1) % m, hi = (top + m - 1) % m;
  out.insert(out.end(), {ring[hi], ring[top], ring[lo]});
  for (size_t made = 1; made + 2 < m; ++made) {
    const size_t nextLo = (lo + 1) % m, nextHi = (hi + m - 1) % m;
    if (polygon[ring[nextLo]].y >= polygon[ring[nextHi]].y) {
      out.insert(out.end(), {ring[hi], ring[lo], ring[nextLo]});
      lo = nextLo;
    } else {
      out.insert(out.end(), {ring[nextHi], ring[hi], ring[lo]});
      hi = nextHi;
    }
  }
  return true;
}
}  // namespace

std::vector<uint32_t> Triangulate(const std::vector<Vec2>& polygon) {
  std::vector<uint32_t> out;
  if (polygon.size() < 3) return out;
  std::vector<uint32_t> ring(polygon.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint32_t>(i);
  // Both methods below expect left turns. Only the index order is reversed, so the results still
  // refer to the caller's points.
  if (SignedArea(polygon) < 0) std::reverse(ring.begin(), ring.end());
  out.reserve((polygon.size() - 2) * 3);
  if (StripConvex(polygon, ring, out)) return out;

  size_t cursor = 0;
  size_t sinceLastEar = 0;
  while (ring.size() > 3) {
    const size_t m = ring.size();
    const size_t i = cursor % m;
    const uint32_t p = ring[(i + m - 1) % m], c = ring[i], n = ring[(i + 1) % m];
    const Vec2 a = polygon[p], b = polygon[c], d = polygon[n];
    bool ear = IsConvexCorner(a, b, d);
    for (size_t j = 0; ear && j < m; ++j) {
      uint32_t q = ring[j];
      if (q == p || q == c || q == n) continue;
      Vec2 v = polygon[q];
      if (v == a || v == b || v == d) continue;  // a repeated point of the outline
      if (InTriangle(v, a, b, d)) ear = false;
    }
    if (ear) {
      out.insert(out.end(), {p, c, n});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      // Cutting the ear changed the corner before it, so that one is tried next.
      cursor = i == 0 ? 0 : i - 1;
      sinceLastEar = 0;
      continue;
    }
    ++cursor;
    // The count reaches m only after every corner of the unchanged ring has failed.
    if (++sinceLastEar < m) continue;
    // A full turn without an ear: what remains is flat (collinear points) or touches itself.
    // Drop the flattest corner, keeping its triangle when it has area, and go on.
    size_t flattest = 0;
    float best = INFINITY;
    for (size_t k = 0; k < m; ++k) {
      Vec2 u = polygon[ring[(k + m - 1) % m]], v = polygon[ring[k]], w = polygon[ring[(k + 1) % m]];
      float cr = std::fabs(Cross(v - u, w - v));
      if (cr < best) best = cr, flattest = k;
    }
    const uint32_t fp = ring[(flattest + m - 1) % m], fc = ring[flattest],
                   fn = ring[(flattest + 1) % m];
    if (Cross(polygon[fc] - polygon[fp], polygon[fn] - polygon[fc]) > 0)
      out.insert(out.end(), {fp, fc, fn});
    // The corner goes even when it gave no triangle, so the ring shrinks and the loop ends on
    // fully collinear input too.
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(flattest));
    sinceLastEar = 0;
  }
  if (Cross(polygon[ring[1]] - polygon[ring[0]], polygon[ring[2]] - polygon[ring[1]]) > 0)
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

std::vector<Vec2> RoundedBoxEdge(Vec2 center, Vec2 size, float cornerRadius) {
  const float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
  // A 4 x 2 box with radius 5 gets r = 1 and becomes a capsule.
  const float r = std::clamp(cornerRadius, 0.0f, std::min(hw, hh));
  std::vector<Vec2> edge;
  if (r <= 1e-6f) {
    edge = {center + Vec2{-hw, -hh}, center + Vec2{hw, -hh}, center + Vec2{hw, hh},
            center + Vec2{-hw, hh}};
    return edge;
  }
  constexpr int kQuarter = 12;
  // Arc centres start at the lower right and go counter-clockwise, matching start angles of -90,
  // 0, 90 and 180 degrees.
  const Vec2 corners[4] = {
      {hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
  for (int k = 0; k < 4; ++k) {
    const float start = -kPi / 2 + static_cast<float>(k) * kPi / 2;
    for (int i = 0; i <= kQuarter; ++i) {
      float t = start + (kPi / 2) * static_cast<float>(i) / kQuarter;
      Vec2 p = center + corners[k] + Vec2{std::cos(t) * r, std::sin(t) * r};
      // A capsule's straight sides have no length: skip the repeated joint point.
      if (!edge.empty() && Distance(edge.back(), p) < 1e-6f) continue;
      edge.push_back(p);
    }
  }
  // When the width equals 2r the last arc ends where the first began, and the closing edge is
  // implied.
  if (edge.size() > 1 && Distance(edge.back(), edge.front()) < 1e-6f) edge.pop_back();
  return edge;
}

std::vector<Vec2> CircleEdge(Vec2 center, float radius, int segments) {
  std::vector<Vec2> edge;
  edge.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float t = 2 * kPi * static_cast<float>(i) / segments;
    edge.push_back(center + Vec2{std::cos(t) * radius, std::sin(t) * radius});
  }
  return edge;
}

std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& convex, Vec2 normal, float offset) {
  std::vector<Vec2> out;
  const size_t n = convex.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = convex[i], q = convex[(i + 1) % n];
    // Keeps the side where Dot(p, normal) >= offset; an outline wholly outside comes back empty.
    float dp = Dot(p, normal) - offset, dq = Dot(q, normal) - offset;
    if (dp >= 0) out.push_back(p);
    if ((dp >= 0) != (dq >= 0)) {
      // The two distances lie on different sides of zero, so the divisor is never zero: dp = 3, dq
      // = -1 cuts at t = 0.75.
      float t = dp / (dp - dq);
      out.push_back(p + (q - p) * t);
    }
  }
  return out;
}

void Stripes(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices, float width,
             Mesh& out) {
  // A zero width would make the period a zero divisor below.
  if (width <= 0) return;
  const Vec2 n{0.70710678f, -0.70710678f};  // bands of constant x - y run up and to the right
  const float period = 2 * width;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::vector<Vec2> tri = {points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]};
    float lo = INFINITY, hi = -INFINITY;
    for (Vec2 p : tri) lo = std::min(lo, Dot(p, n)), hi = std::max(hi, Dot(p, n));
    // Bands are counted from the origin, not from the triangle, so they line up across neighbours.
    // With width 1 and a span of -0.5 to 3.2, k runs from -1 to 1: band [-2, -1] clips to nothing,
    // [0, 1] and [2, 3] are filled.
    const long first = static_cast<long>(std::floor(lo / period));
    const long last = static_cast<long>(std::floor(hi / period));
    for (long k = first; k <= last; ++k) {
      const float start = static_cast<float>(k) * period;
      std::vector<Vec2> band = ClipHalfPlane(tri, n, start);
      // Negating both normal and offset turns the test into Dot(p, n) <= start + width, the band's
      // far side.
      band = ClipHalfPlane(band, n * -1.0f, -(start + width));
      FanConvex(out, band);
    }
  }
}

}  // namespace qm::render

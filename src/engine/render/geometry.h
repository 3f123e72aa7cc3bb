#pragma once
// Pure 2D geometry behind the renderers: placements, polygon triangulation, clipping and
// the stroker that turns polylines into triangles with round joins and caps. No SDL here.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace qm {
class Transform;
}

namespace qm::render {

/// x' = a x + c y + tx; y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// This placement after `inner`: (this * inner)(p) = this(inner(p)).
  Affine operator*(const Affine& inner) const;
  /// The world placement of a transform (its local space to world space).
  static Affine Of(const Transform& transform);
  static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine Rotate(float degrees);
  static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  /// Half-sizes of the box around a circle of radius r once placed (an ellipse in general).
  Vec2 CircleExtents(float r) const;
};

/// Triangles (as index lists) and the points they use.
struct Mesh {
  std::vector<Vec2> points;
  std::vector<uint32_t> indices;
  void Clear() {
    points.clear();
    indices.clear();
  }
  uint32_t Add(Vec2 p) {
    points.push_back(p);
    return static_cast<uint32_t>(points.size() - 1);
  }
  void Triangle(uint32_t i, uint32_t j, uint32_t k) { indices.insert(indices.end(), {i, j, k}); }
};

/// The signed area of a polygon (positive when counter-clockwise).
float SignedArea(const std::vector<Vec2>& polygon);
/// Total area of the triangles of an index list.
float TrianglesArea(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices);

/// Splits a simple polygon (convex or concave, either winding) into triangles by ear
/// clipping. Returns counter-clockwise triangles as indices into `polygon`; nothing for
/// fewer than three points. Repeated and collinear points are tolerated.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& polygon);

/// The edge of a rounded box centred at `center`, counter-clockwise.
std::vector<Vec2> RoundedBoxEdge(Vec2 center, Vec2 size, float cornerRadius);
std::vector<Vec2> CircleEdge(Vec2 center, float radius, int segments = 64);

/// Keeps the part of a convex polygon where dot(p, normal) >= offset.
std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& convex, Vec2 normal, float offset);

/// Diagonal stripes of `width` (gaps of the same width) over the given triangles, clipped
/// to them. Stripes line up in local space, so neighbouring shapes continue each other.
void Stripes(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices, float width,
             Mesh& out);

/// Unit direction from a to b, or {0, 0} when they (nearly) coincide.
Vec2 Direction(Vec2 a, Vec2 b);

}  // namespace qm::render

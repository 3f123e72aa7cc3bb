#include "app/stroke_shapes.h"

#include <cmath>

namespace qm {

Stroke StrokeAlong(const std::vector<Vec2>& corners, float spacing) {
  Stroke stroke;
  if (corners.empty()) return stroke;
  stroke.points.push_back(corners.front());
  // Distance still to walk along the polyline before the next point is placed.
  float carry = spacing;
  for (size_t i = 1; i < corners.size(); ++i) {
    const Vec2 a = corners[i - 1], b = corners[i];
    const float len = Distance(a, b);
    float at = carry;
    while (at <= len) {
      stroke.points.push_back(a + (b - a) * (at / len));
      at += spacing;
    }
    carry = at - len;
  }
  if (Distance(stroke.points.back(), corners.back()) > spacing * 0.25f)
    stroke.points.push_back(corners.back());
  return stroke;
}

Stroke StraightStroke(Vec2 centre, float length, float degrees) {
  const Vec2 half{std::cos(degrees * kDegToRad) * length * 0.5f,
                  std::sin(degrees * kDegToRad) * length * 0.5f};
  return StrokeAlong({centre - half, centre + half});
}

Stroke ArcStroke(Vec2 from, Vec2 to, float sag) {
  const float chord = Distance(from, to);
  if (chord <= 0 || std::fabs(sag) < 1e-4f) return StrokeAlong({from, to});
  // A chord c with sagitta s lies on a circle of radius (s^2 + c^2/4) / 2s.
  const float s = std::fabs(sag);
  const float radius = (s * s + chord * chord / 4) / (2 * s);
  const Vec2 dir = (to - from) * (1 / chord);
  const Vec2 left{-dir.y, dir.x};
  const Vec2 mid = (from + to) * 0.5f;
  const float side = sag > 0 ? 1.0f : -1.0f;
  const Vec2 centre = mid - left * (side * (radius - s));
  const float half = std::asin(std::min(1.0f, chord / (2 * radius)));
  const float span = (s > radius ? 2 * 3.14159265f - 2 * half : 2 * half);
  const float a0 = std::atan2(from.y - centre.y, from.x - centre.x);
  // Walk from `from` towards `to` through the bulge: clockwise for a hump drawn rightwards.
  const int n = std::max(2, static_cast<int>(std::ceil(span * radius / (kDrawSpacing * 0.5f))));
  std::vector<Vec2> corners;
  for (int i = 0; i <= n; ++i) {
    const float a = a0 - side * span * static_cast<float>(i) / n;
    corners.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  corners.back() = to;
  return StrokeAlong(corners);
}

}  // namespace qm

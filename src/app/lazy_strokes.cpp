#include "app/lazy_strokes.h"

#include <cmath>
#include <cstdio>

namespace qm {
namespace {

std::string At(Vec2 p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
  return buf;
}

std::string Num(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// n places evenly across the field, 1.5 m in from its sides.
std::vector<float> Columns(const Bounds& field, int n) {
  std::vector<float> xs;
  const float x0 = field.min.x + 1.5f, x1 = field.max.x - 1.5f;
  for (int i = 0; i < n; ++i)
    xs.push_back(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n - 1));
  return xs;
}

// A face: where the solid top jumps by a step's height between neighbouring columns.
struct Face {
  float x;  // between the two columns
  float low, high;
  bool lowOnLeft;
};

std::vector<Face> Faces(const MapProbe& map) {
  std::vector<Face> faces;
  const float floor = map.field.min.y;
  for (size_t i = 1; i < map.surface.size(); ++i) {
    const float a = map.surface[i - 1], b = map.surface[i];
    // Both sides must have ground on screen: a stick against a pit's edge just falls in.
    if (a < floor || b < floor || std::fabs(a - b) < 0.3f) continue;
    const float x = (map.SurfaceX(i - 1) + map.SurfaceX(i)) / 2;
    if (!faces.empty() && x - faces.back().x < 0.5f) continue;  // one steep run, one face
    faces.push_back({x, std::min(a, b), std::max(a, b), a < b});
    if (faces.size() == 10) break;
  }
  return faces;
}

}  // namespace

std::vector<NamedStroke> LazyStrokes(const MapProbe& map) {
  std::vector<NamedStroke> out;
  auto add = [&out](std::string name, Stroke s) {
    if (s.points.size() >= 3) out.push_back({std::move(name), std::move(s)});
  };
  const float road = map.start.y;
  // Long strokes on a coarse grid; sticks on a fine one, since a wedge needs a face near by.
  const std::vector<float> xs = Columns(map.field, 9);
  const std::vector<float> fine = Columns(map.field, 17);
  const float left = map.field.min.x + 0.3f, right = map.field.max.x - 0.3f;

  // Flat lines, dropped from low, middle and high up (a high one may tilt as it lands).
  for (float len : {2.0f, 3.5f, 5.0f})
    for (float h : {0.4f, 1.5f, 3.5f})
      for (float x : xs) {
        const Vec2 c{x, road + h};
        add("flat " + Num(len) + "m at " + At(c), StraightStroke(c, len, 0));
      }
  for (float len : {3.5f, 5.0f})
    for (float x : xs) {
      const Vec2 c{x, road + 6.0f};
      add("flat " + Num(len) + "m from high up at " + At(c), StraightStroke(c, len, 0));
    }
  for (float h : {0.4f, 1.5f, 3.5f})
    add("flat across the field at y " + Num(road + h),
        StrokeAlong({{left, road + h}, {right, road + h}}));

  // Diagonals, both ways.
  for (float deg : {-35.0f, -18.0f, 18.0f, 35.0f})
    for (float h : {1.2f, 3.0f})
      for (float x : xs) {
        const Vec2 c{x, road + h};
        add("diagonal 4.0m " + Num(deg) + "deg at " + At(c), StraightStroke(c, 4.0f, deg));
      }

  // Short sticks: dropped near a face they lean into a wedge.
  for (float len : {0.5f, 0.8f, 1.2f, 1.5f})
    for (float deg : {0.0f, 45.0f, 90.0f, 135.0f})
      for (float x : fine) {
        const Vec2 c{x, road + 0.5f + len * 0.5f};
        add("stick " + Num(len) + "m " + Num(deg) + "deg at " + At(c), StraightStroke(c, len, deg));
      }

  // The wedge: a short stick dropped against a face leans at about 45 degrees.
  for (const Face& f : Faces(map)) {
    const float toFace = f.lowOnLeft ? 1.0f : -1.0f;
    for (float len : {0.8f, 1.0f, 1.2f, 1.5f})
      for (float deg : {40.0f, 60.0f}) {
        const Vec2 dir{toFace * std::cos(deg * kDegToRad), std::sin(deg * kDegToRad)};
        const Vec2 top{f.x - toFace * 0.15f, f.low + 0.15f + dir.y * len};
        add("wedge " + Num(len) + "m " + Num(deg) + "deg against the face at " + At({f.x, f.low}),
            StrokeAlong({top - dir * len, top}));
      }
    add("upright stick against the face at " + At({f.x, f.low}),
        StrokeAlong({{f.x - toFace * 0.2f, f.low + 0.2f}, {f.x - toFace * 0.2f, f.low + 1.4f}}));
  }

  // Humps and dips.
  for (float chord : {3.0f, 5.0f})
    for (float sag : {0.8f, -0.8f})
      for (float x : xs) {
        const Vec2 a{x - chord / 2, road + 1.0f}, b{x + chord / 2, road + 1.0f};
        add(std::string(sag > 0 ? "hump " : "dip ") + Num(chord) + "m at " + At({x, road + 1}),
            ArcStroke(a, b, sag));
      }

  // Walls standing on the road.
  for (float h : {1.5f, 3.0f})
    for (float x : xs)
      add("wall " + Num(h) + "m at " + At({x, road}),
          StrokeAlong({{x, road + 0.2f}, {x, road + 0.2f + h}}));

  // Through the ground: the refused points are skipped and the joined pieces pop out.
  add("through the ground across the field",
      StrokeAlong({{left, road - 0.3f}, {right, road - 0.3f}}));
  for (float x : xs) {
    add("through the ground 5.0m at " + At({x, road - 0.3f}),
        StraightStroke({x, road - 0.3f}, 5.0f, 0));
    add("into the ground down-right at " + At({x, road}),
        StrokeAlong({{x - 2, road + 1}, {x + 2, road - 1}}));
    add("into the ground up-right at " + At({x, road}),
        StrokeAlong({{x - 2, road - 1}, {x + 2, road + 1}}));
  }

  // Through the car.
  const Vec2 car = map.car;
  add("through the car, flat", StrokeAlong({{car.x - 2, car.y}, {car.x + 3, car.y}}));
  add("through the car, upright", StrokeAlong({{car.x, car.y - 0.8f}, {car.x, car.y + 2}}));
  add("through the car, rising",
      StrokeAlong({{car.x - 1.5f, car.y - 0.6f}, {car.x + 3, car.y + 1.5f}}));
  add("through the car to the far side", StrokeAlong({{car.x - 1, car.y}, {right, car.y}}));
  return out;
}

std::vector<NamedStroke> TokenStrokes(const MapProbe& map) {
  std::vector<NamedStroke> out;
  const float y = map.field.max.y - 0.8f;
  for (float x : {map.field.min.x + 1.2f, map.field.Center().x, map.field.max.x - 1.2f}) {
    Stroke s;
    for (int i = 0; i < 4; ++i) s.points.push_back({x + 0.1f * static_cast<float>(i), y});
    out.push_back({"token at " + At({x, y}), std::move(s)});
  }
  return out;
}

}  // namespace qm

/*
 * Does plain float arithmetic on small structs passed by value, with no shared state; equality is
 * exact per component, so results that differ by rounding compare unequal.
 */
#pragma once
// Small value types shared by every layer: vectors, colours and boxes.
#include <algorithm>
#include <cmath>

namespace qm {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vec2 can be passed where a Vec3 is expected; z becomes 0, and going back
  // through xy() drops z.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

/// Linear RGBA colour, each channel in [0, 1].
struct Color {
  // A default colour is opaque white.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

/// Axis-aligned box in world units.
struct Bounds {
  // A default box is the single point (0, 0), not an empty box. Set both corners to the first
  // point before growing it: encapsulating (2, 3) in a default box gives (0, 0) to (2, 3).
  Vec2 min, max;
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Half the size: a box from (0, 0) to (4, 2) gives (2, 1).
  Vec2 Extents() const { return (max - min) * 0.5f; }
  Vec2 Size() const { return max - min; }
  void Encapsulate(Vec2 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
};

// Multiply by these to convert: 180 * kDegToRad is about 3.14159.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace qm

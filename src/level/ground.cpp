#include "level/ground.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace qm {
namespace {

// Colours of one ground style: the body's gradient and outline, the cap (a dark rim under a
// lit face with a bright highlight) and the specks scattered over the body.
struct GroundLook {
  Color top, bottom, outline;
  Color capRim, cap, capLight;
  Color speck, speckLight;
};

GroundLook LookOf(const std::string& style) {
  if (style == "stone")
    return {{0.62f, 0.64f, 0.70f, 1},     {0.40f, 0.42f, 0.50f, 1}, {0.20f, 0.21f, 0.27f, 1},
            {0.30f, 0.32f, 0.38f, 1},     {0.78f, 0.80f, 0.85f, 1}, {0.92f, 0.93f, 0.96f, 1},
            {0.22f, 0.23f, 0.30f, 0.30f}, {1, 1, 1, 0.16f}};
  if (style == "wood")
    return {{0.80f, 0.58f, 0.36f, 1},     {0.58f, 0.38f, 0.21f, 1}, {0.30f, 0.18f, 0.10f, 1},
            {0.42f, 0.26f, 0.14f, 1},     {0.88f, 0.68f, 0.44f, 1}, {0.97f, 0.82f, 0.58f, 1},
            {0.34f, 0.20f, 0.10f, 0.32f}, {1, 0.92f, 0.80f, 0.18f}};
  return {{0.66f, 0.45f, 0.29f, 1},     {0.42f, 0.27f, 0.17f, 1}, {0.25f, 0.15f, 0.09f, 1},
          {0.16f, 0.38f, 0.12f, 1},     {0.42f, 0.76f, 0.27f, 1}, {0.62f, 0.90f, 0.38f, 1},
          {0.25f, 0.15f, 0.09f, 0.33f}, {1, 0.90f, 0.75f, 0.16f}};
}

// A fixed hash of a grid cell to [0, 1): the specks land in the same places every run.
float Hash01(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
               salt * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Distance from p to a closed outline, or to an open polyline when `closed` is false.
float DistanceToOutline(const std::vector<Vec2>& poly, Vec2 p, bool closed = true) {
  float best = 1e30f;
  const size_t edges = closed ? poly.size() : poly.size() - 1;
  for (size_t i = 0; i < edges; ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    float t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    best = std::min(best, (p - (a + d * t)).Length());
  }
  return best;
}

ShapeRenderer& Decor(Transform& parent, const char* name, Vec2 at, int order) {
  GameObject& obj = CreateObject(name);
  obj.transform().SetParent(&parent, false);
  obj.transform().SetLocalPosition({at.x, at.y, 0});
  auto& shape = obj.AddComponent<ShapeRenderer>();
  shape.sortingOrder = order;
  return shape;
}

double SignedArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return a / 2;
}

}  // namespace

std::vector<std::vector<Vec2>> Ground::UpperEdges(const std::vector<Vec2>& outline) {
  std::vector<std::vector<Vec2>> runs;
  const size_t n = outline.size();
  if (n < 3) return runs;
  const bool ccw = SignedArea(outline) > 0;
  std::vector<Vec2> run;
  // Start at an edge that does not face up, so that a run never wraps around the start.
  size_t start = 0;
  auto facesUp = [&](size_t i) {
    Vec2 a = outline[i], b = outline[(i + 1) % n];
    Vec2 d = b - a;
    Vec2 normal = ccw ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};  // outward
    float len = d.Length();
    return len > 1e-6f && normal.y / len > 0.5f;
  };
  for (size_t i = 0; i < n; ++i)
    if (!facesUp(i)) {
      start = i;
      break;
    }
  for (size_t k = 1; k <= n; ++k) {
    size_t i = (start + k) % n;
    if (facesUp(i)) {
      if (run.empty()) run.push_back(outline[i]);
      run.push_back(outline[(i + 1) % n]);
    } else if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  if (!run.empty()) runs.push_back(run);
  return runs;
}

void Ground::Awake() {
  if (points.size() < 3) {
    log::Error("Ground \"" + gameObject().name() + "\": needs at least 3 points, has " +
               std::to_string(points.size()));
    return;
  }
  auto& collider = gameObject().AddComponent<PolygonCollider>();
  collider.SetPoints(points);
  collider.SetFriction(friction);
  const GroundLook look = LookOf(style);
  auto& shape = gameObject().AddComponent<ShapeRenderer>();
  shape.SetPolygon(points);
  shape.useGradient = true;
  shape.topColor = look.top;
  shape.bottomColor = look.bottom;
  shape.outlineWidth = 0.09f;
  shape.outlineColor = look.outline;
  shape.sortingOrder = 0;

  // Specks over the body: a jittered grid of small pebbles, kept clear of the edges and of
  // the cap so that none pokes out of the ground. Drawing only, no colliders.
  constexpr float kCell = 0.95f, kMargin = 0.32f;
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (Vec2 p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // A map's play field lies around its origin (about 15 units wide); ground reaching far
  // beyond it, or deep below, is never on screen, so it gets no specks.
  constexpr float kSpeckReach = 9.5f;
  minX = std::max(minX, -kSpeckReach), maxX = std::min(maxX, kSpeckReach);
  minY = std::max(minY, -2 * kSpeckReach), maxY = std::min(maxY, 2 * kSpeckReach);
  const std::vector<std::vector<Vec2>> caps = UpperEdges(points);
  int specks = 0;
  constexpr int kMaxSpecks = 160;  // from the top down: the visible part first
  for (int gy = static_cast<int>(std::ceil(maxY / kCell));
       gy >= static_cast<int>(std::floor(minY / kCell)) && specks < kMaxSpecks; --gy)
    for (int gx = static_cast<int>(std::floor(minX / kCell));
         gx <= static_cast<int>(std::ceil(maxX / kCell)) && specks < kMaxSpecks; ++gx) {
      if (Hash01(gx, gy, 1) < 0.35f) continue;
      const Vec2 at{(gx + 0.15f + 0.7f * Hash01(gx, gy, 2)) * kCell,
                    (gy + 0.15f + 0.7f * Hash01(gx, gy, 3)) * kCell};
      if (!Inside(points, at) || DistanceToOutline(points, at) < kMargin) continue;
      bool nearCap = false;
      for (const auto& run : caps) nearCap = nearCap || DistanceToOutline(run, at, false) < 0.7f;
      if (nearCap) continue;
      const float big = Hash01(gx, gy, 4);
      auto& pebble = Decor(transform(), "Pebble", at, 1);
      pebble.SetCapsule({0.22f + 0.22f * big, 0.12f + 0.08f * big});
      pebble.fillColor = look.speck;
      pebble.transform().SetLocalEulerAngles({0, 0, -12 + 24 * Hash01(gx, gy, 5)});
      if (big > 0.55f) {  // a lit top on the larger ones
        auto& shine = Decor(transform(), "PebbleLight", at + Vec2{-0.03f, 0.04f}, 1);
        shine.SetCapsule({0.12f + 0.1f * big, 0.05f});
        shine.fillColor = look.speckLight;
      }
      ++specks;
    }

  // The cap along every upward run: a dark rim, the lit face, a highlight on its upper side.
  struct CapLayer {
    float drop, width;
    Color color;
    int order;
  };
  for (const auto& run : caps) {
    for (const CapLayer& layer :
         {CapLayer{0.10f, 0.46f, look.capRim, 2}, CapLayer{0.07f, 0.36f, look.cap, 3},
          CapLayer{-0.02f, 0.10f, look.capLight, 4}}) {
      GameObject& cap = CreateObject("Cap");
      cap.transform().SetParent(&transform(), false);
      auto& line = cap.AddComponent<LineRenderer>();
      std::vector<Vec3> positions;
      for (Vec2 p : run) positions.push_back({p.x, p.y - layer.drop, 0});
      line.SetPositions(positions);
      line.SetWidth(layer.width);
      line.color = layer.color;
      line.sortingOrder = layer.order;
    }
  }
}

}  // namespace qm

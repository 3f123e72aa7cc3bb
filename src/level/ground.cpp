#include "level/ground.h"

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace qm {
namespace {

struct GroundLook {
  Color top, bottom, cap, outline;
};

GroundLook LookOf(const std::string& style) {
  if (style == "stone")
    return {{0.62f, 0.64f, 0.70f, 1},
            {0.42f, 0.44f, 0.52f, 1},
            {0.80f, 0.82f, 0.86f, 1},
            {0.20f, 0.21f, 0.27f, 1}};
  if (style == "wood")
    return {{0.80f, 0.58f, 0.36f, 1},
            {0.60f, 0.40f, 0.22f, 1},
            {0.90f, 0.72f, 0.48f, 1},
            {0.30f, 0.18f, 0.10f, 1}};
  return {{0.76f, 0.55f, 0.36f, 1},
          {0.52f, 0.35f, 0.22f, 1},
          {0.46f, 0.78f, 0.30f, 1},
          {0.22f, 0.15f, 0.12f, 1}};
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
  shape.outlineWidth = 0.08f;
  shape.outlineColor = look.outline;
  shape.sortingOrder = 0;
  for (const auto& run : UpperEdges(points)) {
    GameObject& cap = CreateObject("Cap");
    cap.transform().SetParent(&transform(), false);
    auto& line = cap.AddComponent<LineRenderer>();
    std::vector<Vec3> positions;
    for (Vec2 p : run) positions.push_back({p.x, p.y - 0.06f, 0});
    line.SetPositions(positions);
    line.SetWidth(0.24f);
    line.color = look.cap;
    line.sortingOrder = 1;
  }
}

}  // namespace qm

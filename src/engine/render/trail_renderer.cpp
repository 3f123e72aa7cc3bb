// TrailRenderer: world positions recorded after every frame's movement (LateUpdate), aged on
// qm::time and stroked with a width and colour that run from the object to the oldest point.
#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "platform/render.h"
#include "platform/time.h"

namespace qm {
namespace {
struct TrailPoint {
  Vec2 position;
  float halfWidth;
  Color color;
};

void Paint(std::vector<Color>& colors, size_t upTo, Color c) { colors.resize(upTo, c); }
}  // namespace

double TrailRenderer::Now() const {
  return useUnscaledTime ? qm::time::RealNow() : qm::time::Now();
}

void TrailRenderer::DropExpired(double now) {
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.time <= time; });
  points_.erase(points_.begin(), alive);
}

void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::LateUpdate() {
  const double now = Now();
  DropExpired(now);
  if (!emitting) return;
  const Vec2 here = transform().position().xy();
  if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
  const Vec2 here = transform().position().xy();
  Bounds b{here, here};
  for (const Point& p : points_) b.Encapsulate(p.position);
  const float r = std::max(startWidth, endWidth) * 0.5f;
  return {b.min - Vec2{r, r}, b.max + Vec2{r, r}};
}

void TrailRenderer::Draw(render::Canvas& canvas) const {
  const double now = Now();
  const float life = std::max(time, 1e-4f);
  std::vector<TrailPoint> pts;
  pts.reserve(points_.size() + 1);
  auto add = [&](Vec2 p, double age) {
    float s = std::clamp(static_cast<float>(age / life), 0.0f, 1.0f);
    pts.push_back({p, (startWidth + (endWidth - startWidth) * s) * 0.5f,
                   render::Tinted(render::Lerp(startColor, endColor, s), color)});
  };
  for (const Point& p : points_)
    if (now - p.time <= time) add(p.position, now - p.time);
  const Vec2 here = transform().position().xy();
  if (emitting && (pts.empty() || Distance(pts.back().position, here) > 1e-6f)) add(here, 0);
  if (pts.size() < 2) return;

  render::Mesh mesh;
  std::vector<Color> colors;
  const size_t n = pts.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const size_t before = mesh.points.size();
    render::StrokeSegment(mesh, pts[i].position, pts[i + 1].position, pts[i].halfWidth,
                          pts[i + 1].halfWidth);
    if (mesh.points.size() == before) continue;
    Paint(colors, before + 2, pts[i].color);
    Paint(colors, before + 4, pts[i + 1].color);
  }
  for (size_t i = 1; i + 1 < n; ++i) {
    Vec2 in = render::Direction(pts[i - 1].position, pts[i].position);
    Vec2 out = render::Direction(pts[i].position, pts[i + 1].position);
    if (in == Vec2{0, 0} || out == Vec2{0, 0}) continue;
    render::StrokeJoin(mesh, pts[i].position, in, out, pts[i].halfWidth);
    Paint(colors, mesh.points.size(), pts[i].color);
  }
  Vec2 tailOut = render::Direction(pts[1].position, pts[0].position);
  if (tailOut != Vec2{0, 0}) {
    render::StrokeCap(mesh, pts[0].position, tailOut, pts[0].halfWidth);
    Paint(colors, mesh.points.size(), pts[0].color);
  }
  Vec2 headOut = render::Direction(pts[n - 2].position, pts[n - 1].position);
  if (headOut != Vec2{0, 0}) {
    render::StrokeCap(mesh, pts[n - 1].position, headOut, pts[n - 1].halfWidth);
    Paint(colors, mesh.points.size(), pts[n - 1].color);
  }
  canvas.AddMesh(render::Affine{}, mesh.points, mesh.indices, colors);
}

}  // namespace qm

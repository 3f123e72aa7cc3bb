// TrailRenderer: world positions recorded after every frame's movement (LateUpdate), aged on
// qm::time and stroked with a width and colour that run from the object to the oldest point.
#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/stroke.h"
#include "platform/render.h"
#include "platform/time.h"

namespace qm {
namespace {
struct TrailPoint {
  Vec2 position;
  float halfWidth;
  Color color;
};
}  // namespace

double TrailRenderer::Now() const {
  return useUnscaledTime ? qm::time::RealNow() : qm::time::Now();
}

// Points are appended in time order, so the expired ones sit together at the front and the first
// live point ends the range to erase. A point whose age equals time exactly is kept.
void TrailRenderer::DropExpired(double now) {
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.time <= time; });
  points_.erase(points_.begin(), alive);
}

// Starting empty keeps the stroke from joining the place where the object was disabled to the
// place where it comes back.
void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::LateUpdate() {
  const double now = Now();
  // Expiry runs before the emitting test, so a trail that has stopped emitting still shortens and
  // fades out.
  DropExpired(now);
  if (!emitting) return;
  const Vec2 here = transform().position().xy();
  // Distance is measured from the last recorded point, not the last frame, so slow movement adds
  // up: with a minimum of 0.1 and steps of 0.04, the third step (0.12) records a point.
  if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

// The box is padded by half the wider end: widths 0.4 and 0.1 give 0.2 on each side. With no
// points it surrounds the object's position alone.
Bounds TrailRenderer::bounds() const {
  const Vec2 here = transform().position().xy();
  Bounds b{here, here};
  for (const Point& p : points_) b.Encapsulate(p.position);
  const float r = std::max(startWidth, endWidth) * 0.5f;
  return {b.min - Vec2{r, r}, b.max + Vec2{r, r}};
}

void TrailRenderer::Draw(render::Canvas& canvas) const {
  const double now = Now();
  // The floor keeps the division by life below defined when time is zero.
  const float life = std::max(time, 1e-4f);
  std::vector<TrailPoint> pts;
  pts.reserve(points_.size() + 1);
  auto add = [&](Vec2 p, double age) {
    // s runs from 0 at the object to 1 at the end of life. With time 2, an age of 0.5 gives s =
    // 0.25; widths 1 to 0 then give 0.75, stored as a half width of 0.375.
    float s = std::clamp(static_cast<float>(age / life), 0.0f, 1.0f);
    pts.push_back({p, (startWidth + (endWidth - startWidth) * s) * 0.5f,
                   render::Tinted(render::Lerp(startColor, endColor, s), color)});
  };
  // Age is tested again because Draw is const and cannot drop points that expired since
  // LateUpdate.
  for (const Point& p : points_)
    if (now - p.time <= time) add(p.position, now - p.time);
  const Vec2 here = transform().position().xy();
  // The object's present position closes the stroke at age 0, so the trail reaches it even before
  // minVertexDistance is covered. A point on top of the last one is left out, as it would make a
  // segment without length.
  if (emitting && (pts.empty() || Distance(pts.back().position, here) > 1e-6f)) add(here, 0);
  if (pts.size() < 2) return;

  const size_t n = pts.size();
  std::vector<render::StrokeJoin> joins(n);
  for (size_t i = 0; i < n; ++i)
    joins[i] = render::MakeJoin(i > 0 ? &pts[i - 1].position : nullptr, pts[i].position,
                                i + 1 < n ? &pts[i + 1].position : nullptr, pts[i].halfWidth);
  render::Mesh mesh;
  std::vector<Color> colors;
  render::StrokeSink out{mesh, &colors};
  for (size_t i = 0; i + 1 < n; ++i)
    render::AddSegment(out, joins[i], joins[i + 1], pts[i].color, pts[i + 1].color);
  // Only inner points have two segments to join; the first and last get caps instead.
  for (size_t i = 1; i + 1 < n; ++i) render::AddJoinFill(out, joins[i], pts[i].color);
  render::AddStartCap(out, joins.front(), pts.front().color);
  render::AddEndCap(out, joins.back(), pts.back().color);
  canvas.AddMesh(render::Affine{}, mesh.points, mesh.indices, colors);
}

}  // namespace qm

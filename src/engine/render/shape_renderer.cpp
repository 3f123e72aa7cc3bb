// ShapeRenderer: a filled shape with gradient, outline and hazard stripes. The shape's
// triangles are built once in local space and placed by the object's transform when drawn.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/stroke.h"
#include "platform/log.h"
#include "platform/render.h"

namespace qm {
namespace {
// Each of the 64 segments spans 5.625 degrees, so a chord strays from the true circle by about
// 0.12 % of the radius at most.
constexpr int kCircleSegments = 64;

Bounds PointBounds(Vec2 p) { return {p, p}; }
Bounds Grown(Bounds b, Vec2 by) { return {b.min - by, b.max + by}; }
}  // namespace

// Fewer than three points only log a warning: they still replace the previous shape. The points
// are kept as given, without the offset, which Outline() and bounds() add themselves.
void ShapeRenderer::SetPolygon(std::vector<Vec2> points) {
  if (points.size() < 3)
    log::Warning("ShapeRenderer on '" + gameObject().name() + "': a polygon needs 3 points, got " +
                 std::to_string(points.size()) + "; nothing is drawn");
  kind_ = ShapeKind::Polygon;
  points_ = std::move(points);
  MarkChanged();
}

void ShapeRenderer::SetBox(Vec2 size, float cornerRadius) {
  kind_ = ShapeKind::Box;
  // Sizes are kept non-negative because bounds() clamps the corner radius to between 0 and half
  // the shorter side, and std::clamp needs its upper limit not to be below its lower one.
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  cornerRadius_ = std::max(cornerRadius, 0.0f);
  MarkChanged();
}

void ShapeRenderer::SetCircle(float radius) {
  kind_ = ShapeKind::Circle;
  radius_ = std::fabs(radius);
  MarkChanged();
}

void ShapeRenderer::SetCapsule(Vec2 size) {
  kind_ = ShapeKind::Capsule;
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  MarkChanged();
}

void ShapeRenderer::SetOffset(Vec2 offset) {
  offset_ = offset;
  MarkChanged();
}

// The edge in local space, offset included. A polygon with negative signed area is reversed in the
// copy, so its winding does not depend on the order the caller used; points_ stays untouched.
std::vector<Vec2> ShapeRenderer::Outline() const {
  switch (kind_) {
    case ShapeKind::Box:
      return render::RoundedBoxEdge(offset_, size_, cornerRadius_);
    case ShapeKind::Capsule:
      return render::RoundedBoxEdge(offset_, size_, std::min(size_.x, size_.y) * 0.5f);
    case ShapeKind::Circle:
      return render::CircleEdge(offset_, radius_, kCircleSegments);
    case ShapeKind::Polygon: {
      std::vector<Vec2> edge;
      edge.reserve(points_.size());
      for (Vec2 p : points_) edge.push_back(p + offset_);
      if (render::SignedArea(edge) < 0) std::reverse(edge.begin(), edge.end());
      return edge;
    }
  }
  return {};
}

// Runs lazily from Draw() after a setter has marked the shape changed, and fills the cached
// members although it is const.
void ShapeRenderer::BuildMesh() const {
  edge_ = Outline();
  fill_ = edge_;
  fillIndices_.clear();
  // Boxes, capsules and circles are convex and get the strip Triangulate makes for them.
  fillIndices_ = render::Triangulate(fill_);
  fillMinY_ = INFINITY;
  fillMaxY_ = -INFINITY;
  for (Vec2 p : fill_) fillMinY_ = std::min(fillMinY_, p.y), fillMaxY_ = std::max(fillMaxY_, p.y);
  // Marks the cached outline as stale. Draw() compares this width only when outlineWidth is
  // positive, so -1 never matches and the stroke is rebuilt from the new edge.
  builtOutlineWidth_ = -1;
  builtStripeWidth_ = -1;
  meshDirty_ = false;
}

// Adds the fill, then the stripes, then the outline. The cached meshes hold neither transform nor
// colour, so moving or tinting the object needs no rebuild.
void ShapeRenderer::Draw(render::Canvas& canvas) const {
  if (meshDirty_) BuildMesh();
  // Without fill triangles the outline and stripes are skipped too.
  if (fillIndices_.empty()) return;
  const render::Affine place = render::Affine::Of(transform());

  if (useGradient) {
    std::vector<Color> colors(fill_.size());
    const float span = fillMaxY_ - fillMinY_;
    for (size_t i = 0; i < fill_.size(); ++i) {
      // Height within the shape, 0 at the bottom and 1 at the top: with a fill from -1 to 3, a
      // point at 0 gets 0.25. A flat shape takes the middle colour instead of dividing by zero.
      // Heights are local, so the gradient turns with the object.
      float t = span > 1e-6f ? (fill_[i].y - fillMinY_) / span : 0.5f;
      colors[i] = render::Tinted(render::Lerp(bottomColor, topColor, t), color);
    }
    canvas.AddMesh(place, fill_, fillIndices_, colors);
  } else {
    canvas.AddMesh(place, fill_, fillIndices_, render::Tinted(fillColor, color));
  }

  if (pattern == ShapePattern::HazardStripes) {
    // The width is compared here, so changing it rebuilds the stripes alone and leaves the fill as
    // it is.
    if (builtStripeWidth_ != stripeWidth) {
      render::Mesh m;
      render::Stripes(fill_, fillIndices_, stripeWidth, m);
      stripes_ = std::move(m.points);
      stripeIndices_ = std::move(m.indices);
      builtStripeWidth_ = stripeWidth;
    }
    canvas.AddMesh(place, stripes_, stripeIndices_, render::Tinted(patternColor, color));
  }

  if (outlineWidth > 0) {
    if (builtOutlineWidth_ != outlineWidth) {
      render::Mesh m;
      // The stroke is centred on the edge: a width of 4 reaches 2 to either side.
      render::StrokePolyline(m, edge_, outlineWidth * 0.5f, true);
      outline_ = std::move(m.points);
      outlineIndices_ = std::move(m.indices);
      builtOutlineWidth_ = outlineWidth;
    }
    canvas.AddMesh(place, outline_, outlineIndices_, render::Tinted(outlineColor, color));
  }
}

// Worked out from the shape's parameters and the current transform, not from the mesh, so it is
// right even before the first Draw().
Bounds ShapeRenderer::bounds() const {
  const render::Affine place = render::Affine::Of(transform());
  switch (kind_) {
    case ShapeKind::Circle:
      return Grown(PointBounds(place.Apply(offset_)), place.CircleExtents(radius_));
    case ShapeKind::Box:
    case ShapeKind::Capsule: {
      // The rounded corners are quarter circles around the corners of an inner box.
      const float hw = size_.x * 0.5f, hh = size_.y * 0.5f;
      const float r = kind_ == ShapeKind::Capsule
                          ? std::min(hw, hh)
                          : std::clamp(cornerRadius_, 0.0f, std::min(hw, hh));
      // For a 4 x 2 box with radius 0.5 the inner corners lie at 1.5 and 0.5 from the centre, and
      // growing by 0.5 gives back 2 and 1. All four are placed, since under rotation any of them
      // can be the extreme one.
      Bounds b = PointBounds(place.Apply(offset_ + Vec2{-(hw - r), -(hh - r)}));
      b.Encapsulate(place.Apply(offset_ + Vec2{hw - r, -(hh - r)}));
      b.Encapsulate(place.Apply(offset_ + Vec2{hw - r, hh - r}));
      b.Encapsulate(place.Apply(offset_ + Vec2{-(hw - r), hh - r}));
      return Grown(b, place.CircleExtents(r));
    }
    case ShapeKind::Polygon: {
      if (points_.empty()) return PointBounds(place.Apply(offset_));
      Bounds b = PointBounds(place.Apply(points_[0] + offset_));
      for (Vec2 p : points_) b.Encapsulate(place.Apply(p + offset_));
      return b;
    }
  }
  return PointBounds(place.Apply(offset_));
}

// Sets only the parent, position and sorting order; the caller gives the returned shape its
// geometry and colours.
ShapeRenderer& AddShapeChild(GameObject& parent, const std::string& name, Vec2 at,
                             int sortingOrder) {
  GameObject& obj = CreateObject(name);
  obj.transform().SetParent(&parent.transform(), false);
  obj.transform().SetLocalPosition({at.x, at.y, 0});
  auto& shape = obj.AddComponent<ShapeRenderer>();
  shape.sortingOrder = sortingOrder;
  return shape;
}

}  // namespace qm

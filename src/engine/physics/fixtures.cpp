// Turning a collider into Box2D fixtures on its body, in the body's frame.
#include <algorithm>
#include <string>

#include "engine/physics/geometry.h"
#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace qm {
using detail::ColliderRecord;

namespace {

std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void Complain(const Collider& c, const std::string& what) {
  log::Error("physics: " + c.TypeName() + " on \"" + PathOf(c.gameObject()) + "\": " + what);
}

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

// Box2D welds polygon points closer than half a linear slop; we keep them a slop apart.
constexpr float kWeld = b2_linearSlop;
// How far merged edge segments may stray from the drawn polyline.
constexpr float kEdgeTolerance = b2_linearSlop;

}  // namespace

void PhysicsWorld::Impl::DestroyFixtures(ColliderRecord& cr) {
  if (cr.fixtures.empty()) return;
  b2Body* body = cr.body ? cr.body->body : nullptr;
  if (body) {
    // Newest first: Box2D keeps the newest fixture at the head of the body's list.
    for (auto it = cr.fixtures.rbegin(); it != cr.fixtures.rend(); ++it) body->DestroyFixture(*it);
    cr.body->massDirty = true;
    bodiesToSettle = true;
  }
  cr.fixtures.clear();
}

void PhysicsWorld::Impl::BuildFixtures(ColliderRecord& cr) {
  b2Body* body = cr.body->body;
  Collider& c = *cr.collider;
  const detail::Placement& pl = cr.placement;
  ++fixtureBuilds;

  b2FixtureDef fd;
  fd.friction = c.friction();
  fd.restitution = c.bounciness();
  fd.isSensor = c.isTrigger();
  // Density 0 while creating: Box2D recomputes the body's mass on every fixture with a
  // density. The mass is computed once, after the whole collider is built.
  fd.density = 0;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&cr);
  const float density = c.density();
  auto add = [&](const b2Shape& shape, bool hasArea) {
    fd.shape = &shape;
    b2Fixture* f = body->CreateFixture(&fd);
    if (hasArea && density > 0) f->SetDensity(density);
    cr.fixtures.push_back(f);
  };
  const float scale = pl.MaxScale();

  if (auto* circle = dynamic_cast<CircleCollider*>(&c)) {
    const float r = circle->radius() * scale;
    if (!(r > 0)) return Complain(c, "radius " + std::to_string(r) + " is not positive");
    b2CircleShape shape;
    shape.m_p = B2(pl.Apply(c.offset()));
    shape.m_radius = r;
    add(shape, true);
    return;
  }

  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    const Vec2 h = box->size() * 0.5f, o = c.offset();
    std::vector<Vec2> corners = {pl.Apply({o.x - h.x, o.y - h.y}), pl.Apply({o.x + h.x, o.y - h.y}),
                                 pl.Apply({o.x + h.x, o.y + h.y}),
                                 pl.Apply({o.x - h.x, o.y + h.y})};
    if (pl.Mirrors()) std::reverse(corners.begin(), corners.end());
    if (!physics_geometry::IsUsableConvex(corners, kWeld))
      return Complain(c, "size (" + std::to_string(box->size().x) + ", " +
                             std::to_string(box->size().y) + ") is too small at this scale");
    b2PolygonShape shape;
    std::vector<b2Vec2> pts;
    for (Vec2 p : corners) pts.push_back(B2(p));
    shape.Set(pts.data(), static_cast<int32>(pts.size()));
    shape.m_radius = std::max(box->edgeRadius() * scale, b2_polygonRadius);
    add(shape, true);
    return;
  }

  if (auto* poly = dynamic_cast<PolygonCollider*>(&c)) {
    std::vector<Vec2> pts;
    pts.reserve(poly->points().size());
    for (Vec2 p : poly->points()) pts.push_back(pl.Apply(p + c.offset()));
    std::string error;
    auto pieces = physics_geometry::ConvexPieces(pts, b2_maxPolygonVertices, kWeld, &error);
    if (!error.empty())
      Complain(c, "outline of " + std::to_string(pts.size()) + " points: " + error);
    for (auto& piece : pieces) {
      std::vector<b2Vec2> v;
      for (Vec2 p : piece) v.push_back(B2(p));
      b2PolygonShape shape;
      shape.Set(v.data(), static_cast<int32>(v.size()));
      add(shape, true);
    }
    return;
  }

  if (auto* edge = dynamic_cast<EdgeCollider*>(&c)) {
    if (edge->points().size() < 2) return;  // a stroke of one point has no segment yet
    std::vector<Vec2> pts;
    pts.reserve(edge->points().size());
    for (Vec2 p : edge->points()) pts.push_back(pl.Apply(p + c.offset()));
    // Runs of segments that stay within a linear slop of a straight line become one segment.
    // A drawn stroke has hundreds of short segments; in a dense scribble every one of them
    // overlaps many others of the same body in the broad phase, and the cost of finding new
    // contacts grows with the square of their number. The merged outline differs from the
    // drawn one by less than the overlap the solver allows anyway.
    pts = physics_geometry::SimplifyPolyline(pts, kEdgeTolerance);
    b2EdgeShape shape;
    const float radius = edge->edgeRadius() > 0 ? edge->edgeRadius() * scale : b2_polygonRadius;
    cr.fixtures.reserve(pts.size() - 1);
    Vec2 last = pts[0];
    for (size_t i = 1; i < pts.size(); ++i) {
      const Vec2 p = pts[i];
      const bool isLast = i + 1 == pts.size();
      if (Distance(last, p) < kWeld && !isLast) continue;  // too short: joined to the next
      if (Distance(last, p) < kWeld) break;
      shape.SetTwoSided(B2(last), B2(p));
      shape.m_radius = radius;
      add(shape, false);
      last = p;
    }
    return;
  }

  Complain(c, "unknown collider type");
}

}  // namespace qm

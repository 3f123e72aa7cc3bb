// Step 1 of a fixed step: bringing the Box2D world in line with the components.
#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace qm {
using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;

namespace detail {

// Takes the longer of the images of the two unit axes, so it is at least zero and ignores
// mirroring and the offset. With a=3, b=4, c=0, d=2 the lengths are 5 and 2, and the result is 5.
float Placement::MaxScale() const {
  return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

// SyncCollider compares against the placement its fixtures were last built from, which is replaced
// only when this fails. Rounding noise is absorbed, while slow drift still adds up and triggers a
// rebuild.
bool Placement::Near(const Placement& o) const {
  constexpr float kLinear = 1e-5f, kShift = 1e-5f;
  return std::fabs(a - o.a) <= kLinear && std::fabs(b - o.b) <= kLinear &&
         std::fabs(c - o.c) <= kLinear && std::fabs(d - o.d) <= kLinear &&
         std::fabs(tx - o.tx) <= kShift && std::fabs(ty - o.ty) <= kShift;
}

float AngleSignOf(const Transform& t) {
  // A turn about the vertical axis mirrors the object after its own z rotation, so that
  // rotation appears reversed on screen; the body turns the way the picture does.
  return std::cos(t.localEulerAngles().y * kDegToRad) < 0 ? -1.0f : 1.0f;
}

// The angle comes out in radians with the sign applied. WriteBack multiplies by the same stored
// sign to get back to degrees, so callers keep the sign they passed in the record. At sign -1, 30
// degrees becomes about -0.52.
void PoseOf(const Transform& t, float angleSign, b2Vec2& pos, float& angle) {
  Vec3 p = t.position();
  pos.Set(p.x, p.y);
  angle = angleSign * t.rotationZ() * kDegToRad;
}

// Expresses the object's transform in the body's frame by mapping the origin and both unit points,
// then removing the body's position and rotation. What remains is scale, mirroring and offset. An
// object at (3,0) with scale 2 and a body at (1,0), both unrotated, gives {2, 0, 0, 2, 2, 0}. When
// object and body move rigidly together, the result stays the same.
Placement PlacementIn(const Transform& object, b2Vec2 pos, float angle) {
  Vec2 o = object.TransformPoint({0, 0});
  Vec2 ex = object.TransformPoint({1, 0}) - o;
  Vec2 ey = object.TransformPoint({0, 1}) - o;
  const float c = std::cos(angle), s = std::sin(angle);
  // Rotates by minus the angle: at 90 degrees (c=0, s=1) the vector (0,1) becomes (1,0).
  auto unrotate = [&](Vec2 v) { return Vec2{c * v.x + s * v.y, -s * v.x + c * v.y}; };
  Vec2 ux = unrotate(ex), uy = unrotate(ey), ut = unrotate(o - Vec2{pos.x, pos.y});
  return {ux.x, ux.y, uy.x, uy.y, ut.x, ut.y};
}

}  // namespace detail

namespace {
b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
  }
  // Reached only by a value outside the enumerators, which is treated as static.
  return b2_staticBody;
}
}  // namespace

BodyRecord* PhysicsWorld::Impl::RecordOf(Rigidbody* rb) const { return rb ? rb->record_ : nullptr; }

// The search starts at the object itself, so its own body wins over an ancestor's. Ground bodies
// are kept in groundOf and are not found here.
BodyRecord* PhysicsWorld::Impl::BodyAbove(const GameObject& object) const {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto it = bodyOf.find(&t->gameObject()); it != bodyOf.end()) return it->second;
  return nullptr;
}

// The order matters: bodies get their pose first, colliders are then placed relative to it, mass
// is settled once the fixtures are complete, and joints come last because they need built bodies
// and final masses.
void PhysicsWorld::Impl::Sync() {
  const auto& settings = detail::Settings();
  if (settings.matrixVersion != matrixVersionSeen) {
    matrixVersionSeen = settings.matrixVersion;
    Refilter();
  }
  // Removed records leave null slots, closed here before the loops start. SyncCollider can open
  // new ones by dropping a ground body, so the loops below still check for null.
  Compact();
  // A Rigidbody that came or went can change which body is nearest for colliders beneath it, so
  // each collider looks again. Fixtures are rebuilt for this only where the answer differs.
  if (structureDirty) {
    structureDirty = false;
    for (auto& cr : colliders)
      if (cr) cr->attachDirty = true;
  }
  // Most bodies and colliders are as they were at the last step: a look at their transform's
  // version (and the collider's layer) passes them by without the whole sync.
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyRecord* br = bodies[i].get();
    if (!br) continue;
    if (br->body && !br->doomed && !(br->rb && br->rb->propsDirty_) &&
        br->owner->transform().version() == br->seenVersion)
      continue;
    SyncBody(*br);
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderRecord* cr = colliders[i].get();
    if (!cr) continue;
    const GameObject& object = cr->collider->gameObject();
    // A collider whose body is not simulated yet keeps its old seenVersion, so it may come through
    // here at each sync until it can be built.
    if (!cr->attachDirty && !cr->shapeDirty && object.layer() == cr->rawLayer &&
        object.transform().version() == cr->seenVersion)
      continue;
    SyncCollider(*cr);
  }
  bool massChanged = false;
  if (bodiesToSettle) {
    bodiesToSettle = false;
    for (auto& br : bodies) {
      if (!br || !br->body) continue;
      if (br->massDirty) {
        ApplyMass(*br);
        massChanged = true;
      }
      // Switched on only after fixtures and mass are ready. ApplyProps merely disables and leaves
      // enabling to this pass.
      if (br->rb && br->rb->simulated_ && !br->body->IsEnabled()) br->body->SetEnabled(true);
    }
  }
  for (auto& jr : joints) {
    if (!jr) continue;
    // Spring stiffness is computed from the masses of both bodies, so a change of mass makes it
    // stale.
    if (massChanged) jr->springDirty = true;
    SyncJoint(*jr);
  }
}

// Only the owning pointers shift; the records stay where they are on the heap, so raw pointers
// held by components, maps and Box2D user data remain valid. The order of the survivors is kept.
void PhysicsWorld::Impl::Compact() {
  if (!holes) return;
  holes = false;
  auto isNull = [](const auto& p) { return p == nullptr; };
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), isNull), bodies.end());
  colliders.erase(std::remove_if(colliders.begin(), colliders.end(), isNull), colliders.end());
  joints.erase(std::remove_if(joints.begin(), joints.end(), isNull), joints.end());
}

void PhysicsWorld::Impl::CreateBody(BodyRecord& br) {
  const Transform& t = br.owner->transform();
  b2BodyDef def;
  br.angleSign = detail::AngleSignOf(t);
  detail::PoseOf(t, br.angleSign, def.position, def.angle);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&br);
  if (Rigidbody* rb = br.rb) {
    def.type = ToB2(rb->type_);
    def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
    def.angularVelocity = rb->angularVelocity_ * kDegToRad;
    def.linearDamping = rb->linearDamping_;
    def.angularDamping = rb->angularDamping_;
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->fixedRotation_;
    // Built disabled: its fixtures join the broad phase together when it is switched on.
    def.enabled = false;
    rb->propsDirty_ = false;
  } else {
    def.type = b2_staticBody;
  }
  br.body = world.CreateBody(&def);
  // Read back from the body so that WriteBack's exact comparison sees an untouched body as
  // unmoved.
  br.writtenPos = br.body->GetPosition();
  br.writtenAngle = br.body->GetAngle();
  br.seenVersion = t.version();
  br.massDirty = true;
  bodiesToSettle = true;
  // The new body has no fixtures yet; the collider pass builds them.
  for (ColliderRecord* cr : br.colliders) cr->shapeDirty = true;
}

void PhysicsWorld::Impl::DestroyBody(BodyRecord& br) {
  if (!br.body) return;
  for (ColliderRecord* cr : br.colliders) {
    // Box2D frees the fixtures together with the body, so the pointers are only forgotten here.
    // The colliders stay listed in the record, and detaching them is left to the caller.
    cr->fixtures.clear();
    cr->shapeDirty = true;
  }
  b2Body* body = br.body;
  if (Rigidbody* rb = br.rb) {
    // Kept for when the body is built again (the object comes back).
    rb->velocity_ = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    rb->angularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
  }
  // Cleared before the call below, because Box2D runs the listener callbacks while it destroys the
  // body.
  br.body = nullptr;
  world.DestroyBody(body);  // ends its contacts and joints (SayGoodbye)
}

void PhysicsWorld::Impl::ApplyProps(BodyRecord& br) {
  Rigidbody* rb = br.rb;
  b2Body* body = br.body;
  if (!rb || !body || br.doomed) return;
  const b2BodyType type = ToB2(rb->type_);
  if (body->GetType() != type) {
    body->SetType(type);
    // Box2D recomputes mass from the fixtures when the type or fixed rotation changes, which would
    // lose the Rigidbody's own mass; ApplyMass puts it back.
    br.massDirty = true;
  }
  body->SetGravityScale(rb->gravityScale_);
  body->SetLinearDamping(rb->linearDamping_);
  body->SetAngularDamping(rb->angularDamping_);
  if (body->IsFixedRotation() != rb->fixedRotation_) {
    body->SetFixedRotation(rb->fixedRotation_);
    br.massDirty = true;
  }
  if (!rb->simulated_ && body->IsEnabled()) body->SetEnabled(false);
  rb->propsDirty_ = false;
  // Needed even when the mass is unchanged, since a body that became simulated again is enabled in
  // the settling pass.
  bodiesToSettle = true;
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& br) {
  if (br.doomed) return;
  if (br.rb && !br.body) {
    if (!br.rb->simulated_) return;  // nothing is built until the body is simulated
    CreateBody(br);
    return;
  }
  if (!br.body) return;
  if (br.rb && br.rb->propsDirty_) ApplyProps(br);
  const Transform& t = br.owner->transform();
  const uint64_t version = t.version();
  if (version == br.seenVersion) return;
  // Recorded even if the pose proves equal, as after a pure scale change, so the comparison is not
  // repeated each step. Colliders track versions of their own.
  br.seenVersion = version;
  // Game code moved the object (or an ancestor): the body follows.
  br.angleSign = detail::AngleSignOf(t);
  b2Vec2 pos;
  float angle;
  detail::PoseOf(t, br.angleSign, pos, angle);
  const b2Vec2 cur = br.body->GetPosition();
  // Angles are compared without wrapping, so 350 and -10 degrees count as different.
  if (std::fabs(pos.x - cur.x) > 1e-6f || std::fabs(pos.y - cur.y) > 1e-6f ||
      std::fabs(angle - br.body->GetAngle()) > 1e-6f) {
    br.body->SetTransform(pos, angle);
    // A sleeping body would otherwise hang where it was put.
    if (br.body->GetType() != b2_staticBody) br.body->SetAwake(true);
    // Keeps WriteBack from taking this move for one made by the simulation.
    br.writtenPos = pos;
    br.writtenAngle = angle;
  }
}

// Gives colliders with no Rigidbody above them a static body, one per object and shared by its
// colliders. With no Rigidbody in the record, CreateBody makes it static.
BodyRecord* PhysicsWorld::Impl::GroundFor(GameObject& owner) {
  auto it = groundOf.find(&owner);
  if (it != groundOf.end()) return it->second;
  auto rec = std::make_unique<BodyRecord>();
  rec->id = nextId++;
  rec->owner = &owner;
  BodyRecord* raw = rec.get();
  bodies.push_back(std::move(rec));
  groundOf[&owner] = raw;
  CreateBody(*raw);
  return raw;
}

// Call this after the collider has left the body's list. The record may be freed here, so the
// caller must not use the pointer afterwards. Records of a Rigidbody are left alone.
void PhysicsWorld::Impl::DropGroundIfEmpty(BodyRecord* br) {
  if (!br || br->rb || !br->colliders.empty()) return;
  DestroyBody(*br);
  groundOf.erase(br->owner);
  for (auto& p : bodies)
    if (p.get() == br) {
      p.reset();
      holes = true;
    }
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& cr) {
  Collider& c = *cr.collider;
  const Transform& t = c.transform();
  const uint64_t version = t.version();
  const bool moved = version != cr.seenVersion;
  if (cr.attachDirty || moved) {
    BodyRecord* target = BodyAbove(c.gameObject());
    if (!target) target = GroundFor(c.gameObject());
    if (target != cr.body) {
      if (BodyRecord* old = cr.body) {
        // The old body must still exist while its fixtures are destroyed, and the link is cleared
        // before DropGroundIfEmpty may free the record.
        DestroyFixtures(cr);
        old->colliders.erase(std::remove(old->colliders.begin(), old->colliders.end(), &cr),
                             old->colliders.end());
        old->massDirty = true;
        bodiesToSettle = true;
        cr.body = nullptr;
        DropGroundIfEmpty(old);
      }
      cr.body = target;
      target->colliders.push_back(&cr);
      cr.shapeDirty = true;
    }
    cr.attachDirty = false;
  }
  // Set by now: GroundFor steps in where no body is above, and unregistering a Rigidbody marks its
  // colliders attachDirty when it clears this link.
  BodyRecord& br = *cr.body;
  const int rawLayer = c.gameObject().layer();
  if (rawLayer != cr.rawLayer) {
    // The unclamped value is remembered, so an invalid layer is reported once per change and not
    // at every sync. Layer -1 is stored here as -1 while cr.layer becomes 0.
    cr.rawLayer = rawLayer;
    int layer = rawLayer;
    if (layer < 0 || layer >= physics::kMaxLayers) {
      log::Error("physics: object \"" + c.gameObject().name() + "\" is on layer " +
                 std::to_string(layer) + ", outside 0.." + std::to_string(physics::kMaxLayers - 1) +
                 "; using layer 0");
      layer = 0;
    }
    cr.layer = layer;  // ShouldCollide reads it; existing contacts are looked at again
    for (b2Fixture* f : cr.fixtures) f->Refilter();
  }
  // Leaves shapeDirty and seenVersion untouched, so the pending work is picked up by a later sync.
  if (!br.body || br.doomed) return;
  if (br.rb && !br.rb->simulated_) return;  // built when it becomes simulated
  if (moved || cr.shapeDirty) {
    detail::Placement p = detail::PlacementIn(t, br.body->GetPosition(), br.body->GetAngle());
    // A collider carried rigidly by its body lands on the same placement and keeps its fixtures; a
    // change of scale or of offset within the body rebuilds them.
    if (!p.Near(cr.placement)) {
      cr.placement = p;
      cr.shapeDirty = true;
    }
    cr.seenVersion = version;
  }
  if (cr.shapeDirty) {
    DestroyFixtures(cr);
    BuildFixtures(cr);
    cr.shapeDirty = false;
    br.massDirty = true;
    bodiesToSettle = true;
  }
}

void PhysicsWorld::Impl::ApplyMass(BodyRecord& br) {
  br.massDirty = false;
  b2Body* body = br.body;
  // Only dynamic bodies carry mass in Box2D. The flag can be cleared regardless, because a later
  // change of type sets it again.
  if (!body || !br.rb || body->GetType() != b2_dynamicBody) return;
  // Starts again from the fixture densities, so a mass set by an earlier call is not scaled a
  // second time.
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  const float mass = br.rb->mass_;
  b2MassData out;
  out.mass = mass;
  if (md.mass > 0) {
    // Keep the centre and the spread of the density-derived mass, scaled to `mass`.
    const float cc = b2Dot(md.center, md.center);
    // Box2D gives and takes inertia about the body origin, so the offset term is removed before
    // scaling and added back after. With md.mass 2, centre (1,0) and md.I 5, the central part is
    // 3; for mass 4 the result is 3 * 2 + 4 * 1 = 10.
    const float centroidI = md.I - md.mass * cc;
    out.center = md.center;
    out.I = centroidI * (mass / md.mass) + mass * cc;
  } else {
    // Only massless shapes (edges): spread the mass along the segments like thin rods.
    float total = 0;
    b2Vec2 weighted(0, 0);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetType() != b2Shape::e_edge) continue;
      auto* e = static_cast<b2EdgeShape*>(f->GetShape());
      const float len = b2Distance(e->m_vertex1, e->m_vertex2);
      total += len;
      weighted += len * (0.5f * (e->m_vertex1 + e->m_vertex2));
    }
    // Mean of the midpoints weighted by length: edges of length 2 and 6 with midpoints at x=0 and
    // x=4 balance at 24 / 8 = 3. With no length at all the origin is used, and the loop below is
    // skipped, avoiding a division by zero.
    out.center = total > 0 ? (1.0f / total) * weighted : b2Vec2(0, 0);
    float centroidI = 0;
    for (b2Fixture* f = body->GetFixtureList(); f && total > 0; f = f->GetNext()) {
      if (f->GetType() != b2Shape::e_edge) continue;
      auto* e = static_cast<b2EdgeShape*>(f->GetShape());
      const float len = b2Distance(e->m_vertex1, e->m_vertex2);
      const float m = mass * len / total;
      const b2Vec2 mid = 0.5f * (e->m_vertex1 + e->m_vertex2);
      // A thin rod's inertia about its own middle, plus the shift to the common centre. Continuing
      // the example with mass 4, the shares are 1 and 3, giving 1 * (1/3 + 9) + 3 * (3 + 1), about
      // 21.3.
      centroidI += m * (len * len / 12.0f + b2DistanceSquared(mid, out.center));
    }
    out.I = centroidI + mass * b2Dot(out.center, out.center);
  }
  body->SetMassData(&out);
}

void PhysicsWorld::Impl::Refilter() {
  for (auto& cr : colliders)
    if (cr)
      for (b2Fixture* f : cr->fixtures) f->Refilter();
}

// --- joints --------------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyJointSettings(JointRecord& jr) {
  b2WheelJoint* j = jr.b2;
  if (!j) return;
  const WheelJoint& c = *jr.joint;
  // The motor's sense is clockwise-positive (rolling towards +x); Box2D's is the opposite.
  j->SetMotorSpeed(-c.motor_.speed * kDegToRad);
  j->SetMaxMotorTorque(c.motor_.maxTorque);
  j->EnableMotor(c.useMotor_);
  if (c.suspension_.frequency > 0) {
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, c.suspension_.frequency, c.suspension_.dampingRatio,
                      j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    j->EnableLimit(false);
  } else {
    // No spring: the wheel is held at its anchor along the axis.
    j->SetStiffness(0);
    j->SetDamping(0);
    j->SetLimits(0, 0);
    j->EnableLimit(true);
  }
  jr.springDirty = false;
}

namespace {
// Where the joint's anchors and axis sit in its two bodies, from the transforms.
bool JointFrame(const WheelJoint& j, const b2Body& a, const b2Body& b, JointRecord& out) {
  const Transform& t = j.transform();
  const Vec2 anchorA = t.TransformPoint(j.anchor());
  const Vec2 anchorB = j.connectedBody()->transform().TransformPoint(j.connectedAnchor());
  // Taken as a difference of two mapped points, so scale and mirroring act on the axis but the
  // object's position drops out. It is normalised below.
  const Vec2 axis = t.TransformPoint(j.axis()) - t.TransformPoint({0, 0});
  const float len = axis.Length();
  // Returns before anything is written, so the record keeps its previous frame.
  if (len < 1e-9f) return false;
  out.localAnchorA = a.GetLocalPoint({anchorA.x, anchorA.y});
  out.localAnchorB = b.GetLocalPoint({anchorB.x, anchorB.y});
  out.localAxisA = a.GetLocalVector({axis.x / len, axis.y / len});
  return true;
}

// The local anchors are recomputed from world positions on each check, so rounding must not count
// as a change that rebuilds the joint.
bool Near(b2Vec2 p, b2Vec2 q) {
  return std::fabs(p.x - q.x) < 1e-4f && std::fabs(p.y - q.y) < 1e-4f;
}
}  // namespace

void PhysicsWorld::Impl::SyncJoint(JointRecord& jr) {
  const WheelJoint& j = *jr.joint;
  if (jr.b2 && !jr.rebuild) {
    // A scale change (a car mirrored after it was built) moves the anchors in the bodies.
    const uint64_t va = j.transform().version();
    const uint64_t vb = j.connectedBody() ? j.connectedBody()->transform().version() : 0;
    if (va != jr.seenVersionA || vb != jr.seenVersionB) {
      jr.seenVersionA = va;
      jr.seenVersionB = vb;
      // Used only to hold the freshly computed frame for comparison; jr keeps the frame the joint
      // was built with.
      JointRecord now;
      if (j.connectedBody() && JointFrame(j, *jr.b2->GetBodyA(), *jr.b2->GetBodyB(), now) &&
          (!Near(now.localAnchorA, jr.localAnchorA) || !Near(now.localAnchorB, jr.localAnchorB) ||
           !Near(now.localAxisA, jr.localAxisA)))
        jr.rebuild = true;
    }
    if (!jr.rebuild) {
      if (jr.springDirty) ApplyJointSettings(jr);
      return;
    }
  }
  if (jr.b2) {
    world.DestroyJoint(jr.b2);
    jr.b2 = nullptr;
  }
  BodyRecord* a = BodyAbove(j.gameObject());
  BodyRecord* b = RecordOf(j.connectedBody());
  // With jr.b2 null, each later sync comes back here until both bodies are built.
  if (!a || !b || a == b || !a->body || !b->body) return;  // waits for both bodies
  if (!JointFrame(j, *a->body, *b->body, jr)) {
    if (!jr.axisReported)
      log::Error("physics: WheelJoint on \"" + j.gameObject().name() +
                 "\": the axis vanishes under the object's scale");
    // Limits the message to one per failure; a later success arms it again.
    jr.axisReported = true;
    return;
  }
  jr.axisReported = false;
  b2WheelJointDef def;
  def.bodyA = a->body;
  def.bodyB = b->body;
  def.localAnchorA = jr.localAnchorA;
  def.localAnchorB = jr.localAnchorB;
  def.localAxisA = jr.localAxisA;
  def.collideConnected = j.enableCollision_;
  // Lets SayGoodbye find the record when Box2D removes the joint along with a body, and mark it
  // for rebuilding.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&jr);
  jr.b2 = static_cast<b2WheelJoint*>(world.CreateJoint(&def));
  jr.rebuild = false;
  jr.seenVersionA = j.transform().version();
  jr.seenVersionB = j.connectedBody()->transform().version();
  // Motor and spring are not in the definition above. They are set last because the stiffness
  // needs both bodies, whose masses Sync has already settled.
  ApplyJointSettings(jr);
}

}  // namespace qm

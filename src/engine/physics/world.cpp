// The physics world service: registration of components, the fixed step and write-back.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace qm {
using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;

PhysicsWorld::Impl::Impl() {
  world.SetContactListener(this);
  world.SetDestructionListener(this);
  world.SetContactFilter(this);
  world.SetAllowSleeping(true);
  world.SetContinuousPhysics(true);
}

PhysicsWorld::Impl::~Impl() {
  // The components outlive us only during teardown: cut their links, b2World frees the rest.
  silent = true;
  for (auto& br : bodies)
    if (br && br->rb) {
      br->rb->record_ = nullptr;
      br->rb->world_ = nullptr;
    }
  for (auto& cr : colliders)
    if (cr) {
      cr->collider->record_ = nullptr;
      cr->collider->world_ = nullptr;
    }
  for (auto& jr : joints)
    if (jr) {
      jr->joint->record_ = nullptr;
      jr->joint->world_ = nullptr;
    }
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
  world.SetContactFilter(nullptr);
}

// --- registration -------------------------------------------------------------------------

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRecord>();
  rec->id = nextId++;
  rec->rb = &rb;
  rec->owner = &rb.gameObject();
  rb.record_ = rec.get();
  rb.propsDirty_ = true;
  bodyOf.try_emplace(rec->owner, rec.get());
  bodies.push_back(std::move(rec));
  structureDirty = true;
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
  BodyRecord* br = rb.record_;
  if (!br) return;
  std::vector<uint64_t> affected;
  for (ColliderRecord* cr : br->colliders) {
    affected.push_back(cr->id);
    cr->attachDirty = true;
  }
  DestroyBody(*br);
  for (ColliderRecord* cr : br->colliders) cr->body = nullptr;
  br->colliders.clear();
  rb.record_ = nullptr;
  if (auto it = bodyOf.find(br->owner); it != bodyOf.end() && it->second == br) {
    bodyOf.erase(it);
    // Another enabled Rigidbody on the same object takes over.
    for (auto& p : bodies)
      if (p && p.get() != br && p->rb && p->owner == br->owner) {
        bodyOf[br->owner] = p.get();
        break;
      }
  }
  for (auto& p : bodies)
    if (p.get() == br) {
      p.reset();
      holes = true;
    }
  structureDirty = true;
  if (!silent) Dispatch(&affected);
}

void PhysicsWorld::Impl::Forget(Rigidbody& rb) {
  const bool was = silent;
  silent = true;
  Unregister(rb);
  silent = was;
}

void PhysicsWorld::Impl::Register(Collider& c) {
  auto rec = std::make_unique<ColliderRecord>();
  rec->id = nextId++;
  rec->collider = &c;
  c.record_ = rec.get();
  colliders.push_back(std::move(rec));
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
  ColliderRecord* cr = c.record_;
  if (!cr) return;
  std::vector<uint64_t> affected{cr->id};
  if (BodyRecord* br = cr->body) {
    const bool bodyGoing = br->owner->IsDestroyPending() || !br->owner->activeInHierarchy();
    if (br->rb && br->body && bodyGoing && br->colliders.size() > 1) {
      // The body's own object is being destroyed or deactivated, so its Rigidbody goes next:
      // drop the whole body in one go rather than fixture by fixture (each fixture removed
      // alone makes Box2D recompute the mass from all the others).
      for (ColliderRecord* other : br->colliders) affected.push_back(other->id);
      DestroyBody(*br);
      br->doomed = true;
    } else {
      DestroyFixtures(*cr);
    }
    br->colliders.erase(std::remove(br->colliders.begin(), br->colliders.end(), cr),
                        br->colliders.end());
    br->massDirty = true;
    bodiesToSettle = true;
    cr->body = nullptr;
    DropGroundIfEmpty(br);
  }
  c.record_ = nullptr;
  for (auto& p : colliders)
    if (p.get() == cr) {
      p.reset();
      holes = true;
    }
  if (!silent) Dispatch(&affected);
}

void PhysicsWorld::Impl::Forget(Collider& c) {
  const bool was = silent;
  silent = true;
  Unregister(c);
  silent = was;
}

void PhysicsWorld::Impl::Register(WheelJoint& j) {
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  j.record_ = rec.get();
  joints.push_back(std::move(rec));
}

void PhysicsWorld::Impl::Unregister(WheelJoint& j) {
  JointRecord* jr = j.record_;
  if (!jr) return;
  if (jr->b2) world.DestroyJoint(jr->b2);
  jr->b2 = nullptr;
  j.record_ = nullptr;
  for (auto& p : joints)
    if (p.get() == jr) {
      p.reset();
      holes = true;
    }
}

void PhysicsWorld::Impl::Forget(WheelJoint& j) { Unregister(j); }

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  // Box2D removes the joints of a body it destroys.
  auto* jr = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer);
  if (jr && jr->b2 == joint) {
    jr->b2 = nullptr;
    jr->rebuild = true;
  }
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  auto* a = reinterpret_cast<ColliderRecord*>(fa->GetUserData().pointer);
  auto* b = reinterpret_cast<ColliderRecord*>(fb->GetUserData().pointer);
  if (!a || !b) return true;
  return physics::LayersCollide(a->layer, b->layer);
}

// --- the step -----------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyPending(float dt) {
  for (auto& p : bodies) {
    BodyRecord* br = p.get();
    if (!br || !br->rb) continue;
    Rigidbody& rb = *br->rb;
    b2Body* body = br->body;
    const bool live = body && body->IsEnabled();
    if (rb.hasMove_ && live) {
      const b2Vec2 target(rb.moveTarget_.x, rb.moveTarget_.y);
      // Box2D caps a step's travel at b2_maxTranslation: a longer jump is a teleport.
      const bool sweepable = b2Distance(target, body->GetPosition()) < 0.9f * b2_maxTranslation;
      if (body->GetType() == b2_kinematicBody && sweepable) {
        br->hasKinematicMove = true;
        br->velocityBeforeMove = body->GetLinearVelocity();
        body->SetLinearVelocity((1.0f / dt) * (target - body->GetPosition()));
      } else {
        body->SetTransform(target, body->GetAngle());
        if (body->GetType() == b2_dynamicBody) {
          body->SetAwake(true);
        } else {
          // A static body is not written back: its transform follows here.
          Transform& t = br->owner->transform();
          t.SetPosition({target.x, target.y, t.position().z});
          movedByPending = true;
          br->seenVersion = t.version();
          br->writtenPos = target;
        }
      }
    }
    rb.hasMove_ = false;
    if (live && body->GetType() == b2_dynamicBody) {
      if (rb.pendingForce_.x != 0 || rb.pendingForce_.y != 0)
        body->ApplyForceToCenter({rb.pendingForce_.x, rb.pendingForce_.y}, true);
      if (rb.pendingImpulse_.x != 0 || rb.pendingImpulse_.y != 0)
        body->ApplyLinearImpulseToCenter({rb.pendingImpulse_.x, rb.pendingImpulse_.y}, true);
    }
    rb.pendingForce_ = {};
    rb.pendingImpulse_ = {};
  }
}

namespace {
int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Whether the chain from t up mirrors what it holds: the same test Transform uses to turn a
// world rotation into a local one.
bool MirrorsChildren(const Transform* t) {
  float sx = 1, sy = 1;
  for (; t; t = t->parent()) {
    const float cy = std::cos(t->localEulerAngles().y * kDegToRad);
    sx *= t->localScale().x * (cy < 0 ? -1.f : 1.f);
    sy *= t->localScale().y;
  }
  return sx * sy < 0;
}

float SumOfLocalZ(const Transform* t) {
  float z = t->localPosition().z;
  for (const Transform* p = t->parent(); p; p = p->parent()) z += p->localPosition().z;
  return z;
}
}  // namespace

void PhysicsWorld::Impl::PlaceOwner(BodyRecord& br, b2Vec2 pos, float worldDegrees) {
  // What Transform::SetPosition and SetRotationZ do, with the same arithmetic, but with the
  // parent's turn and mirroring worked out once per change of the parent rather than up the
  // whole chain on every step.
  Transform& t = br.owner->transform();
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalPosition({pos.x, pos.y, t.localPosition().z});
    const Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, worldDegrees});
    return;
  }
  const uint64_t parentVersion = parent->version();
  if (br.parent != parent || br.parentVersion != parentVersion) {
    br.parent = parent;
    br.parentVersion = parentVersion;
    br.parentRotationZ = parent->rotationZ();
    br.parentMirrored = MirrorsChildren(parent);
  }
  const Vec2 local = parent->InverseTransformPoint({pos.x, pos.y});
  t.SetLocalPosition({local.x, local.y, SumOfLocalZ(&t) - SumOfLocalZ(parent)});
  float z = worldDegrees - br.parentRotationZ;
  if (br.parentMirrored) z = -z;
  const Vec3 e = t.localEulerAngles();
  t.SetLocalEulerAngles({e.x, e.y, z});
}

bool PhysicsWorld::Impl::BelowSimulatedMove(const BodyRecord& br) const {
  for (const Transform* t = br.owner->transform().parent(); t; t = t->parent())
    if (auto it = bodyOf.find(&t->gameObject());
        it != bodyOf.end() && it->second->simulatedMoveAt == writeBacks)
      return true;
  return false;
}

void PhysicsWorld::Impl::WriteBack() {
  std::vector<std::pair<int, BodyRecord*>>& moved = movedScratch;
  moved.clear();
  std::vector<BodyRecord*>& still = stillScratch;
  still.clear();
  ++writeBacks;
  bool dynamicMoved = false;
  for (auto& p : bodies) {
    BodyRecord* br = p.get();
    if (!br || !br->rb || !br->body || !br->body->IsEnabled()) continue;
    b2Body* body = br->body;
    if (body->GetType() == b2_staticBody) {
      still.push_back(br);
      continue;
    }
    if (body->GetPosition() == br->writtenPos && body->GetAngle() == br->writtenAngle) continue;
    moved.emplace_back(DepthOf(br->owner->transform()), br);
    if (body->GetType() == b2_dynamicBody) {
      br->simulatedMoveAt = writeBacks;
      dynamicMoved = true;
    }
  }
  // A static body below a body the simulation moved keeps its own pose: placing the parent
  // must not carry it along (a car waiting on frozen wheels would sag onto them step after
  // step). It is placed back where its body is, like the moved ones. Below a kinematic body,
  // whose motion is scripted, or moved by game code (seen by the sync), it goes along.
  if (dynamicMoved)
    for (BodyRecord* br : still)
      if (BelowSimulatedMove(*br)) moved.emplace_back(DepthOf(br->owner->transform()), br);
  // Parents first: placing a parent moves its children, which are placed after it. A stable
  // insertion sort: a handful of bodies, mostly in order already.
  for (size_t i = 1; i < moved.size(); ++i)
    for (size_t j = i; j > 0 && moved[j - 1].first > moved[j].first; --j)
      std::swap(moved[j - 1], moved[j]);
  for (auto& [depth, br] : moved) {
    const b2Vec2 pos = br->body->GetPosition();
    const float angle = br->body->GetAngle();
    PlaceOwner(*br, pos, angle * kRadToDeg * br->angleSign);
    br->writtenPos = pos;
    br->writtenAngle = angle;
  }
  // What we wrote is not a move by game code.
  for (auto& [depth, br] : moved) {
    br->seenVersion = br->owner->transform().version();
    for (ColliderRecord* cr : br->colliders)
      cr->seenVersion = &cr->collider->gameObject() == br->owner
                            ? br->seenVersion
                            : cr->collider->transform().version();
  }
  // Every built joint was checked against both transforms by this step's sync, and what is
  // written here moves its two bodies without moving its frame in them: it stays checked.
  // (A static body placed by a pending move changed a transform since; those joints look
  // again at the next sync.)
  if (!movedByPending)
    for (auto& jr : joints)
      if (jr && jr->b2 && !jr->rebuild && jr->joint->connectedBody()) {
        jr->seenVersionA = jr->joint->transform().version();
        jr->seenVersionB = jr->joint->connectedBody()->transform().version();
      }
  movedByPending = false;
}

void PhysicsWorld::Impl::Step(float dt) {
  lastDt = dt;
  Sync();
  ApplyPending(dt);
  const Vec2 g = detail::Settings().gravity;
  world.SetGravity({g.x, g.y});
  stepping = true;
  const auto t0 = std::chrono::steady_clock::now();  // measured for Stats only
  world.Step(dt, 8, 3);
  simulateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  stepping = false;
  for (auto& p : bodies) {
    BodyRecord* br = p.get();
    if (!br || !br->hasKinematicMove) continue;
    br->hasKinematicMove = false;
    if (br->body) br->body->SetLinearVelocity(br->velocityBeforeMove);
  }
  WriteBack();
  Dispatch();
}

// --- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::MeasureSteps(bool on) { impl_->measureSteps = on; }

void PhysicsWorld::FixedStep(float dt) {
  if (!impl_->measureSteps) {
    impl_->Step(dt);
    return;
  }
  // Measured for Stats::stepSeconds only; the clock never reaches the simulation.
  const auto t0 = std::chrono::steady_clock::now();
  impl_->Step(dt);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  impl_->stepSeconds += seconds;
  impl_->worstStepSeconds = std::max(impl_->worstStepSeconds, seconds);
}
void PhysicsWorld::Sync() { impl_->Sync(); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.bodies = impl_->world.GetBodyCount();
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++s.fixtures;
  s.contacts = impl_->world.GetContactCount();
  s.fixtureBuilds = impl_->fixtureBuilds;
  s.stepSeconds = impl_->stepSeconds;
  s.simulateSeconds = impl_->simulateSeconds;
  s.worstStepSeconds = impl_->worstStepSeconds;
  return s;
}

int PhysicsWorld::FixtureCount(const Rigidbody& rb) const {
  const detail::BodyRecord* br = rb.record_;
  if (!br || !br->body) return 0;
  int n = 0;
  for (const b2Fixture* f = br->body->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

PhysicsWorld* PhysicsWorld::Current() {
  return Runtime::Exists() ? Runtime::Get().Service<PhysicsWorld>() : nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius,
                                                      uint32_t layerMask) {
  if (impl_->stepping) {
    log::Error("physics: OverlapCircleAll called during the simulation step");
    return {};
  }
  impl_->Sync();
  b2CircleShape circle;
  circle.m_p.Set(center.x, center.y);
  circle.m_radius = std::max(radius, 0.0f);
  b2Transform identity;
  identity.SetIdentity();
  const bool hitTriggers = physics::QueriesHitTriggers();

  struct Query : b2QueryCallback {
    const b2CircleShape* circle;
    const b2Transform* xf;
    uint32_t mask;
    bool hitTriggers;
    std::vector<ColliderRecord*> hits;
    bool ReportFixture(b2Fixture* f) override {
      auto* cr = reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
      if (!cr || cr->layer < 0 || !((mask >> cr->layer) & 1u)) return true;
      if (f->IsSensor() && !hitTriggers) return true;
      if (std::find(hits.begin(), hits.end(), cr) != hits.end()) return true;
      if (b2TestOverlap(circle, 0, f->GetShape(), 0, *xf, f->GetBody()->GetTransform()))
        hits.push_back(cr);
      return true;
    }
  } query;
  query.circle = &circle;
  query.xf = &identity;
  query.mask = layerMask;
  query.hitTriggers = hitTriggers;
  b2AABB box;
  box.lowerBound.Set(center.x - circle.m_radius, center.y - circle.m_radius);
  box.upperBound.Set(center.x + circle.m_radius, center.y + circle.m_radius);
  impl_->world.QueryAABB(&query, box);
  std::sort(query.hits.begin(), query.hits.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(query.hits.size());
  for (ColliderRecord* cr : query.hits) out.push_back(cr->collider);
  return out;
}

namespace {
template <class T>
void Adopt(Component& c) {
  if (auto* t = dynamic_cast<T*>(&c); t && t->isActiveAndEnabled()) t->OnEnable();
}
}  // namespace

PhysicsWorld& InstallPhysics(Runtime& runtime) {
  if (PhysicsWorld* existing = runtime.Service<PhysicsWorld>()) return *existing;
  PhysicsWorld& world = runtime.AddService(std::make_unique<PhysicsWorld>());
  // Components enabled before the world existed join it now.
  for (GameObject* o : AllObjects())
    for (auto& c : o->components()) {
      Adopt<Rigidbody>(*c);
      Adopt<Collider>(*c);
      Adopt<WheelJoint>(*c);
    }
  return world;
}

}  // namespace qm

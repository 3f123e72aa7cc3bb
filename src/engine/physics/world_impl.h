#pragma once
// Inside of the physics world: the records that tie components to Box2D objects. Only the
// files of src/engine/physics include this (Box2D stays behind PhysicsWorld).
#include <box2d/box2d.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics_world.h"

namespace qm {
namespace detail {

/// Placement of a collider's object in its body's frame (the linear part carries scale and
/// mirroring): body-local = L * objectLocal + t.
struct Placement {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The larger of the two axis scale factors (sizes circles and radii).
  float MaxScale() const;
  bool Mirrors() const { return a * d - b * c < 0; }
  bool Near(const Placement& o) const;
};

/// One Box2D body: a Rigidbody's, or the static ground of an object whose colliders have no
/// Rigidbody above them.
struct BodyRecord {
  uint64_t id = 0;
  Rigidbody* rb = nullptr;      // null for static ground
  GameObject* owner = nullptr;  // whose transform the body follows
  b2Body* body = nullptr;
  std::vector<ColliderRecord*> colliders;
  uint64_t seenVersion = 0;  // owner's transform version after our last look or write
  float angleSign = 1;       // -1 when the owner is turned about the vertical axis
  bool massDirty = false;
  bool doomed = false;  // the owner is being destroyed: never rebuilt
  b2Vec2 writtenPos{0, 0};
  float writtenAngle = 0;
  bool hasKinematicMove = false;  // a MovePosition velocity to undo after the step
  uint64_t simulatedMoveAt = 0;   // the write-back in which the simulation moved this dynamic body
  b2Vec2 velocityBeforeMove{0, 0};
  // The owner's parent as of its version parentVersion: its world turn and whether it is
  // mirrored, which write-back needs for every step the body moves.
  const Transform* parent = nullptr;
  uint64_t parentVersion = 0;
  float parentRotationZ = 0;
  bool parentMirrored = false;
};

struct ColliderRecord {
  uint64_t id = 0;  // enable order: queries and hooks are ordered by it
  Collider* collider = nullptr;
  BodyRecord* body = nullptr;
  std::vector<b2Fixture*> fixtures;
  Placement placement;
  uint64_t seenVersion = 0;
  int layer = 0;                                   // the physics layer in use
  int rawLayer = std::numeric_limits<int>::min();  // the object's layer when last read
  bool attachDirty = true;
  bool shapeDirty = true;
  // The components that hear this collider's contacts (those overriding a contact hook, on
  // its object and on its body's object), kept until either object's components change.
  std::vector<Ref<Component>> listeners;
  const GameObject* listenersBodyObject = nullptr;
  uint64_t listenersVersion = ~0ull, listenersBodyVersion = ~0ull;
};

struct JointRecord {
  WheelJoint* joint = nullptr;
  b2WheelJoint* b2 = nullptr;
  bool rebuild = true;
  bool springDirty = false;
  bool axisReported = false;
  // The frame the joint was built with, and the transform versions it was checked at.
  b2Vec2 localAnchorA{0, 0}, localAnchorB{0, 0}, localAxisA{0, 1};
  uint64_t seenVersionA = 0, seenVersionB = 0;
};

/// A pair of colliders whose fixtures touch (or touched until this step).
struct ContactPair {
  Ref<Collider> a, b;  // a has the lower id
  uint64_t idA = 0, idB = 0;
  int touching = 0;       // fixture contacts touching now
  bool reported = false;  // enter dispatched and exit not yet
  bool sideEntered[2] = {false, false};
  bool trigger = false;
  bool queued = false;
  Vec2 point, normal;  // normal from a towards b
};

struct PairKey {
  uint64_t lo, hi;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
  }
};

}  // namespace detail

struct PhysicsWorld::Impl : public b2ContactListener,
                            public b2DestructionListener,
                            public b2ContactFilter {
  Impl();
  ~Impl() override;

  b2World world{b2Vec2(0, -9.81f)};
  uint64_t nextId = 1;
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;  // creation order
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<detail::JointRecord>> joints;
  std::unordered_map<GameObject*, detail::BodyRecord*> groundOf;
  std::unordered_map<const GameObject*, detail::BodyRecord*> bodyOf;  // enabled Rigidbodies
  bool structureDirty = true;  // a Rigidbody came or went: colliders re-attach
  // A body was built, switched off, or had its mass or fixtures changed since the last sync:
  // only then does the sync go through the bodies for mass and switching on.
  bool bodiesToSettle = true;
  bool stepping = false;
  bool silent = false;  // removals during teardown: no hooks
  uint64_t matrixVersionSeen = 0;
  uint64_t fixtureBuilds = 0;
  double stepSeconds = 0;  // benchmark measurements (see Stats)
  double simulateSeconds = 0;
  double worstStepSeconds = 0;
  bool measureSteps = false;
  bool holes = false;           // a record was dropped: Compact closes the gaps at the next sync
  bool movedByPending = false;  // a pending move placed a transform during this step
  std::vector<std::pair<int, detail::BodyRecord*>> movedScratch;  // WriteBack's list
  std::vector<detail::BodyRecord*> stillScratch;                  // WriteBack's static bodies
  uint64_t writeBacks = 0;  // write-backs so far (stamps moved bodies)
  float lastDt = 0.02f;

  std::unordered_map<detail::PairKey, detail::ContactPair, detail::PairKeyHash> pairs;
  std::vector<detail::PairKey> changed;  // pairs to look at in the next dispatch

  // Registration (component hooks).
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(WheelJoint& j);
  void Unregister(WheelJoint& j);
  void Forget(Rigidbody& rb);  // destructor path: no hooks
  void Forget(Collider& c);
  void Forget(WheelJoint& j);

  // Sync (sync.cpp).
  void Sync();
  void SyncBody(detail::BodyRecord& br);
  void SyncCollider(detail::ColliderRecord& cr);
  void CreateBody(detail::BodyRecord& br);
  void DestroyBody(detail::BodyRecord& br);
  void BuildFixtures(detail::ColliderRecord& cr);
  void DestroyFixtures(detail::ColliderRecord& cr);
  void ApplyMass(detail::BodyRecord& br);
  /// Body type, damping, fixed rotation and switching simulation off, applied at once.
  void ApplyProps(detail::BodyRecord& br);
  /// Motor and suspension of a built joint, applied at once.
  void ApplyJointSettings(detail::JointRecord& jr);
  void SyncJoint(detail::JointRecord& jr);
  detail::BodyRecord* GroundFor(GameObject& owner);
  void DropGroundIfEmpty(detail::BodyRecord* br);
  void Refilter();
  void Compact();

  // Stepping (world.cpp).
  void Step(float dt);
  void ApplyPending(float dt);
  void WriteBack();
  void PlaceOwner(detail::BodyRecord& br, b2Vec2 pos, float worldDegrees);
  /// Whether a dynamic body that this write-back moves is above br's object.
  bool BelowSimulatedMove(const detail::BodyRecord& br) const;

  // Hooks (events.cpp).
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}
  /// The collision matrix decides, by the layers of the two colliders.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
  void Touch(b2Fixture* fa, b2Fixture* fb, int delta, b2Contact* contact);
  /// Dispatches changed pairs; with `only`, just the pairs that involve those colliders.
  void Dispatch(const std::vector<uint64_t>* only = nullptr);
  void Deliver(detail::ContactPair pair, bool enter);
  /// The components that hear a collider's contacts (cached on its record).
  const std::vector<Ref<Component>>& ListenersOf(Collider& c);

  detail::BodyRecord* RecordOf(Rigidbody* rb) const;
  /// The body a collider on `object` belongs to: the nearest enabled Rigidbody up the
  /// hierarchy, or nullptr for static ground.
  detail::BodyRecord* BodyAbove(const GameObject& object) const;
};

namespace detail {
/// Settings that live per runtime (layers, collision matrix, gravity, query switches).
struct PhysicsSettings {
  std::string layerNames[physics::kMaxLayers];
  uint32_t matrix[physics::kMaxLayers];
  bool queriesHitTriggers = true;
  Vec2 gravity{0, -9.81f};
  uint64_t matrixVersion = 1;
};
PhysicsSettings& Settings();

/// Body pose the transform asks for: origin and angle in radians.
void PoseOf(const Transform& t, float angleSign, b2Vec2& pos, float& angle);
float AngleSignOf(const Transform& t);
/// Where `object`'s local space sits in a body placed at (pos, angle).
Placement PlacementIn(const Transform& object, b2Vec2 pos, float angle);
}  // namespace detail
}  // namespace qm

#pragma once
// 2D physics as the game sees it: rigid bodies, colliders, wheel joints, layers and queries.
//
// Components describe the physical scene; the physics world (engine/physics) turns them into
// simulated bodies at the start of every fixed step, steps the simulation, writes the poses of
// moving bodies back into their transforms and then calls the contact and trigger hooks of
// the objects involved (OnCollisionEnter/Exit, OnTriggerEnter/Exit) on both sides.
//
// Units: metres, seconds, kilograms; angles in degrees (converted once, inside the engine).
// A collider on an object without a Rigidbody (on itself or a parent) is static ground.
// Shapes are given in the object's local space; the object's scale relative to its body is
// part of the shape, so a car at scale 0.4, or mirrored at -0.4 on x, collides as drawn.
// Changing a shape, a scale or a layer rebuilds the collider at the next step.
//
// Hooks are called once per pair of colliders: a line whose edge touches the ground along
// many segments enters once and exits when the last segment leaves. Disabling or destroying a
// collider, a body or an object sends the exit hooks at once, while both sides still live.
// Only enabled components receive the hooks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace qm {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
struct ColliderRecord;
struct JointRecord;
}  // namespace detail

enum class BodyType { Static, Kinematic, Dynamic };
enum class ForceMode {
  Force,    // newtons, acting during the next fixed step only
  Impulse,  // newton-seconds, a change of momentum at the next fixed step
};

/// A simulated body. Colliders on its object and on child objects (up to the next Rigidbody)
/// belong to it.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  std::string TypeName() const override { return "Rigidbody"; }

  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType type);

  /// A body that is not simulated has no contacts, does not move and is invisible to
  /// queries. Its colliders are built only when it becomes simulated, so shapes may change
  /// cheaply while it is not (a line being drawn).
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  /// Mass in kilograms (default 1). It replaces the mass the collider densities would give;
  /// the densities still decide the centre of mass and how the mass is spread.
  float mass() const { return mass_; }
  void SetMass(float mass);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Slows linear motion (default 0).
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  /// Slows rotation (default 0.05, so a spinning body does not spin for ever).
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  /// A body with fixed rotation never turns.
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  /// Moves the body to `target` during the next fixed step. A kinematic body travels there
  /// with the velocity that reaches it in one step (it pushes what it meets, and its own
  /// velocity is restored afterwards; a jump of more than 1.8 m is a teleport); a dynamic or
  /// static body is placed there at the start of the step, keeping its velocity.
  void MovePosition(Vec2 target);
  /// Places the body (and its transform) at once, without a sweep.
  void SetPositionImmediate(Vec2 position);
  /// Applies a force or an impulse at the centre of mass during the next fixed step.
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);

  /// World position of the body's origin (its object's position).
  Vec2 position() const;
  /// World rotation in degrees, as Transform::rotationZ() reports it.
  float rotation() const;
  /// False once the body has come to rest and the simulation stopped moving it.
  bool isAwake() const;
  /// World centre of mass.
  Vec2 worldCenterOfMass() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyType type_ = BodyType::Dynamic;
  bool simulated_ = true;
  float mass_ = 1;
  float gravityScale_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool fixedRotation_ = false;
  Vec2 velocity_;              // used while no simulated body exists
  float angularVelocity_ = 0;  // degrees per second, likewise
  bool hasMove_ = false;
  Vec2 moveTarget_;
  Vec2 pendingForce_;
  Vec2 pendingImpulse_;
  bool propsDirty_ = true;
  PhysicsWorld* world_ = nullptr;
  detail::BodyRecord* record_ = nullptr;
};

/// Base of all colliders.
class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger detects overlaps (OnTriggerEnter/Exit) but does not collide.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// Shift of the shape in the object's local space.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  /// Friction coefficient (default 0.4); two colliders combine as the square root of the
  /// product.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution in [0, 1] (default 0); the larger of the two colliders applies.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  /// Relative density (default 1): spreads the body's mass over its colliders.
  float density() const { return density_; }
  void SetDensity(float density);

  /// The enabled Rigidbody on this object or its nearest parent; nullptr means static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Shape fields call this: the collider is rebuilt at the next step.
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderRecord* record_ = nullptr;
};

/// An axis-aligned box in local space, optionally with rounded corners (edgeRadius grows it).
class BoxCollider final : public Collider {
 public:
  std::string TypeName() const override { return "BoxCollider"; }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius);

 private:
  Vec2 size_{1, 1};
  float edgeRadius_ = 0;
};

/// A circle; under a non-uniform scale the larger scale factor sizes it.
class CircleCollider final : public Collider {
 public:
  std::string TypeName() const override { return "CircleCollider"; }
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

/// Any simple polygon (convex or not, either winding); it is split into convex pieces.
class PolygonCollider final : public Collider {
 public:
  std::string TypeName() const override { return "PolygonCollider"; }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 private:
  std::vector<Vec2> points_;
};

/// An open polyline. edgeRadius is its real collision thickness (half-width): a ball rests
/// radius + edgeRadius above it. Two edge colliders never collide with each other. Runs of
/// points within 5 mm of a straight line collide as one segment (points() keeps them all):
/// a drawn stroke has hundreds of tiny segments that would otherwise crowd the broad phase.
class EdgeCollider final : public Collider {
 public:
  std::string TypeName() const override { return "EdgeCollider"; }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  /// Appends one point (cheaper than SetPoints for a growing stroke).
  void AddPoint(Vec2 point);
  int pointCount() const { return static_cast<int>(points_.size()); }
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius);

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius_ = 0;
};

/// Spring of a wheel joint along its axis.
struct JointSuspension {
  float frequency = 2;  // hertz; 0 makes the suspension rigid
  float dampingRatio = 0.7f;
};

/// Motor of a wheel joint.
struct JointMotor {
  /// Degrees per second. Positive turns the wheel clockwise, so it rolls towards +x;
  /// this holds for a mirrored car too, which therefore needs a negative speed to drive
  /// towards -x.
  float speed = 0;
  float maxTorque = 10000;  // newton-metres
};

/// Joins the body of this object (the car) to a connected body (the wheel): the wheel turns
/// freely about its anchor and slides on a spring along the axis.
class WheelJoint final : public Component {
 public:
  ~WheelJoint() override;
  std::string TypeName() const override { return "WheelJoint"; }

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// Anchor in this object's local space.
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  /// Anchor in the connected body's object's local space.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 anchor);
  /// Suspension axis in this object's local space (default up).
  Vec2 axis() const { return axis_; }
  void SetAxis(Vec2 axis);
  JointSuspension suspension() const { return suspension_; }
  void SetSuspension(JointSuspension suspension);
  JointMotor motor() const { return motor_; }
  void SetMotor(JointMotor motor);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  /// Whether the two joined bodies collide with each other (default false).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  /// Angular speed of the wheel relative to the car, degrees per second, clockwise positive
  /// (the motor's sense); 0 while the joint is not built.
  float jointSpeed() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void MarkChanged(bool rebuild);
  Ref<Rigidbody> connectedBody_;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  Vec2 axis_{0, 1};
  JointSuspension suspension_;
  JointMotor motor_;
  bool useMotor_ = false;
  bool enableCollision_ = false;
  PhysicsWorld* world_ = nullptr;
  detail::JointRecord* record_ = nullptr;
};

namespace physics {

constexpr int kMaxLayers = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// Index of a named physics layer; "Default" is 0 and other names get the next free index
/// on first use. Returns -1 (and logs) when all 32 layers are taken.
int LayerIndex(std::string_view name);
/// Name of a layer index ("" when unused).
std::string LayerName(int layer);
/// Whether colliders on layers a and b collide (the matrix starts all on). Existing contacts
/// between them end at the next step when switched off.
void SetLayerCollision(int a, int b, bool collide);
bool LayersCollide(int a, int b);
/// A query mask with every layer except `layer`.
uint32_t AllLayersExcept(int layer);
constexpr uint32_t LayerMask(int layer) { return 1u << layer; }

/// Whether queries report trigger colliders (default true).
void SetQueriesHitTriggers(bool hit);
bool QueriesHitTriggers();

/// World gravity (default (0, -9.81)).
void SetGravity(Vec2 gravity);
Vec2 Gravity();

/// Colliders of simulated bodies on the layers of `layerMask` that overlap the circle, each
/// once, in the order they were enabled. It sees the transforms as they are now.
std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = kAllLayers);

}  // namespace physics
}  // namespace qm

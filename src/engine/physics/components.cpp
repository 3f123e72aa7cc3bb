// Rigidbody, collider and wheel-joint components: they keep their settings and tell the
// physics world when they appear, change or go.
#include <cmath>

#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace qm {

namespace {
// Gives null both for a component without a record and for a record whose body has not been built,
// so callers need one check for the two cases.
b2Body* LiveBody(const detail::BodyRecord* r) { return r ? r->body : nullptr; }
}  // namespace

// --- Rigidbody -----------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  // OnDisable clears world_, so this runs only for a component destroyed while still registered.
  if (world_) world_->impl().Forget(*this);
}

void Rigidbody::OnEnable() {
  // world_ doubles as the registered mark: a second enable does nothing. When there is no current
  // world it stays null, and a later OnEnable tries again.
  if (world_) return;
  world_ = PhysicsWorld::Current();
  if (world_) world_->impl().Register(*this);
}

void Rigidbody::OnDisable() {
  if (!world_) return;
  world_->impl().Unregister(*this);
  world_ = nullptr;
}

void Rigidbody::SetBodyType(BodyType type) {
  if (type_ == type) return;
  type_ = type;
  // Set whether or not there is a body, so a change made before the body exists is still noted;
  // only a live body gets it at once.
  propsDirty_ = true;
  if (world_ && LiveBody(record_)) world_->impl().ApplyProps(*record_);
}

void Rigidbody::SetSimulated(bool simulated) {
  if (simulated_ == simulated) return;
  simulated_ = simulated;
  propsDirty_ = true;
  // Switching off takes effect at once (contacts end); switching on waits for the next
  // step, so that colliders added in the same frame are built together.
  if (world_ && LiveBody(record_)) world_->impl().ApplyProps(*record_);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused too; a test for mass <= 0 would let it
  // through. The old mass stays.
  if (!(mass > 0)) {
    log::Error("physics: Rigidbody on \"" + gameObject().name() +
               "\": mass must be positive, got " + std::to_string(mass));
    return;
  }
  mass_ = mass;
  if (record_) {
    // The mass is not handed to Box2D here: the record is flagged and the world is told that it
    // has bodies to settle.
    record_->massDirty = true;
    if (world_) world_->impl().bodiesToSettle = true;
  }
}

void Rigidbody::SetGravityScale(float scale) {
  gravityScale_ = scale;
  // The setting is kept in the component and also passed straight to a live body; unlike a change
  // of body type, it needs no ApplyProps.
  if (b2Body* b = LiveBody(record_)) b->SetGravityScale(scale);
}

void Rigidbody::SetLinearDamping(float damping) {
  linearDamping_ = damping;
  if (b2Body* b = LiveBody(record_)) b->SetLinearDamping(damping);
}

void Rigidbody::SetAngularDamping(float damping) {
  angularDamping_ = damping;
  if (b2Body* b = LiveBody(record_)) b->SetAngularDamping(damping);
}

void Rigidbody::SetFixedRotation(bool fixed) {
  if (fixedRotation_ == fixed) return;
  fixedRotation_ = fixed;
  propsDirty_ = true;
  if (world_ && LiveBody(record_)) world_->impl().ApplyProps(*record_);
}

Vec2 Rigidbody::velocity() const {
  // While a body exists its own velocity is the answer, since the simulation changes it; velocity_
  // holds only the last value set.
  if (b2Body* b = LiveBody(record_)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
  return velocity_;
}

void Rigidbody::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (b2Body* b = LiveBody(record_)) b->SetLinearVelocity({v.x, v.y});
}

float Rigidbody::angularVelocity() const {
  // Box2D works in radians and this interface in degrees: a body turning at pi radians per second
  // reads as 180.
  if (b2Body* b = LiveBody(record_)) return b->GetAngularVelocity() * kRadToDeg;
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (b2Body* b = LiveBody(record_)) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody::MovePosition(Vec2 target) {
  // Only records the target, so the body does not move during this call. A second call before the
  // target is used replaces the first.
  hasMove_ = true;
  moveTarget_ = target;
}

void Rigidbody::SetPositionImmediate(Vec2 p) {
  // Drops a target left by MovePosition, which would otherwise still be pending after this jump.
  hasMove_ = false;
  Transform& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  if (b2Body* b = LiveBody(record_)) {
    b->SetTransform({p.x, p.y}, b->GetAngle());
    // A sleeping dynamic body is not simulated, so without waking it could hang in the air at its
    // new place.
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    // Both values are read after the move, so the record matches what this call left behind. A
    // version taken before SetPosition would be out of date, as moving the transform raises it.
    record_->writtenPos = b->GetPosition();
    record_->seenVersion = t.version();
  }
}

void Rigidbody::AddForce(Vec2 force, ForceMode mode) {
  // Calls add up, with forces and impulses in separate sums: two forces of (1, 0) and (2, 0) leave
  // (3, 0) pending. Nothing reaches the body here.
  if (mode == ForceMode::Force)
    pendingForce_ = pendingForce_ + force;
  else
    pendingImpulse_ = pendingImpulse_ + force;
}

Vec2 Rigidbody::position() const {
  if (b2Body* b = LiveBody(record_)) return {b->GetPosition().x, b->GetPosition().y};
  return transform().position().xy();
}

float Rigidbody::rotation() const {
  // Box2D does not wrap the angle, so with an angleSign of 1 a body that has turned twice reads
  // 720, not 0.
  if (b2Body* b = LiveBody(record_)) return b->GetAngle() * kRadToDeg * record_->angleSign;
  return transform().rotationZ();
}

bool Rigidbody::isAwake() const {
  b2Body* b = LiveBody(record_);
  // Without a body, or with one that is disabled, the answer is false.
  return b && b->IsEnabled() && b->IsAwake();
}

Vec2 Rigidbody::worldCenterOfMass() const {
  if (b2Body* b = LiveBody(record_)) return {b->GetWorldCenter().x, b->GetWorldCenter().y};
  return transform().position().xy();
}

// --- Collider ------------------------------------------------------------------------------

Collider::~Collider() {
  if (world_) world_->impl().Forget(*this);
}

void Collider::OnEnable() {
  if (world_) return;
  world_ = PhysicsWorld::Current();
  if (world_) world_->impl().Register(*this);
}

void Collider::OnDisable() {
  if (!world_) return;
  world_->impl().Unregister(*this);
  world_ = nullptr;
}

void Collider::MarkShapeChanged() {
  // Changes only raise a flag on the record, so several setters in a row cost no more than one.
  // Without a record the new value just stays in the component.
  if (record_) record_->shapeDirty = true;
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  MarkShapeChanged();
}

void Collider::SetOffset(Vec2 offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  MarkShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (friction_ == friction) return;
  friction_ = friction;
  MarkShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  if (bounciness_ == bounciness) return;
  bounciness_ = bounciness;
  MarkShapeChanged();
}

void Collider::SetDensity(float density) {
  if (density_ == density) return;
  // Zero is accepted. A negative density is logged and the previous one kept, without marking the
  // shape.
  if (density < 0) {
    log::Error("physics: " + TypeName() + " on \"" + gameObject().name() +
               "\": density must not be negative, got " + std::to_string(density));
    return;
  }
  density_ = density;
  MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object and climbs, so the nearest body wins. Disabled
  // and destroyed ones are passed over: if the parent's Rigidbody is disabled, an enabled one on
  // the grandparent is returned.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled() && !rb->IsDestroyed())
        return rb;
  return nullptr;
}

void BoxCollider::SetSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider::SetEdgeRadius(float radius) {
  if (edgeRadius_ == radius) return;
  // Negative radii become 0, so -0.5 is stored as 0.
  edgeRadius_ = radius < 0 ? 0 : radius;
  MarkShapeChanged();
}

void CircleCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  MarkShapeChanged();
}

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
  // The points are not compared with the old ones, so each call marks the shape, even when the
  // list is the same.
  points_ = std::move(points);
  MarkShapeChanged();
}

void EdgeCollider::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  MarkShapeChanged();
}

void EdgeCollider::AddPoint(Vec2 point) {
  points_.push_back(point);
  MarkShapeChanged();
}

void EdgeCollider::SetEdgeRadius(float radius) {
  if (edgeRadius_ == radius) return;
  edgeRadius_ = radius < 0 ? 0 : radius;
  MarkShapeChanged();
}

// --- WheelJoint ----------------------------------------------------------------------------

WheelJoint::~WheelJoint() {
  if (world_) world_->impl().Forget(*this);
}

void WheelJoint::OnEnable() {
  if (world_) return;
  world_ = PhysicsWorld::Current();
  if (world_) world_->impl().Register(*this);
}

void WheelJoint::OnDisable() {
  if (!world_) return;
  world_->impl().Unregister(*this);
  world_ = nullptr;
}

void WheelJoint::MarkChanged(bool rebuild) {
  if (!record_) return;
  // Box2D takes a wheel joint's bodies, anchors and axis when the joint is created, so those
  // changes flag it for rebuilding. Suspension and motor settings can be applied to the existing
  // joint at once.
  if (rebuild)
    record_->rebuild = true;
  else if (world_)
    world_->impl().ApplyJointSettings(*record_);
}

void WheelJoint::SetConnectedBody(Rigidbody* body) {
  // Holds a plain pointer and does not take ownership of the body.
  connectedBody_ = body;
  MarkChanged(true);
}

void WheelJoint::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  MarkChanged(true);
}

void WheelJoint::SetConnectedAnchor(Vec2 anchor) {
  connectedAnchor_ = anchor;
  MarkChanged(true);
}

void WheelJoint::SetAxis(Vec2 axis) {
  // A zero axis gives no direction to slide along, so it is refused and the old one kept. Others
  // are stored as given, not normalised: (0, 2) stays (0, 2).
  if (axis.Length() < 1e-6f) {
    log::Error("physics: WheelJoint on \"" + gameObject().name() + "\": the axis has no length");
    return;
  }
  axis_ = axis;
  MarkChanged(true);
}

void WheelJoint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  MarkChanged(true);
}

void WheelJoint::SetSuspension(JointSuspension suspension) {
  suspension_ = suspension;
  MarkChanged(false);
}

void WheelJoint::SetMotor(JointMotor motor) {
  motor_ = motor;
  MarkChanged(false);
}

void WheelJoint::SetUseMotor(bool use) {
  useMotor_ = use;
  MarkChanged(false);
}

float WheelJoint::jointSpeed() const {
  // Reads 0 until the Box2D joint has been built. Afterwards a joint speed of pi radians per
  // second comes back as -180.
  if (!record_ || !record_->b2) return 0;
  // Box2D turns counter-clockwise for positive speeds; the motor's sense is clockwise.
  return -record_->b2->GetJointAngularSpeed() * kRadToDeg;
}

}  // namespace qm

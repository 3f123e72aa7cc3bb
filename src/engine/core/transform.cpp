#include <algorithm>
#include <atomic>
#include <cmath>

#include <sys/single_threaded.h>

#include "engine/core/scene_runtime.h"
#include "platform/scene.h"

namespace qm {
namespace {
std::atomic<uint64_t> gStampCounter{0};
}

void Transform::Touch() {
  // A locked increment costs as much as the rest of a move; while the process has never
  // started a second thread (a headless run, the usual game), nothing can race it.
  if (__libc_single_threaded) {
    const uint64_t next = gStampCounter.load(std::memory_order_relaxed) + 1;
    gStampCounter.store(next, std::memory_order_relaxed);
    stamp_ = next;
    return;
  }
  stamp_ = ++gStampCounter;
}

uint64_t Transform::version() const {
  const uint64_t now = gStampCounter.load(std::memory_order_relaxed);
  if (versionAt_ == now) return version_;
  uint64_t v = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->stamp_);
  version_ = v;
  versionAt_ = now;
  return v;
}

Transform::Affine Transform::LocalMatrix() const {
  if (localKnown_ && localStamp_ == stamp_) return local_;
  float rz = localEuler_.z * kDegToRad;
  float cz = std::cos(rz), sz = std::sin(rz);
  // A turn about the vertical axis, seen along the view axis, scales x by cos(yaw).
  float cy = std::cos(localEuler_.y * kDegToRad);
  if (std::fabs(cy) < 1e-6f) cy = 0;
  float sx = localScale_.x, sy = localScale_.y;
  Affine m;
  m.a = cy * cz * sx;
  m.c = -cy * sz * sy;
  m.b = sz * sx;
  m.d = cz * sy;
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  local_ = m;
  localStamp_ = stamp_;
  localKnown_ = true;
  return m;
}

Transform::Affine Transform::WorldMatrix() const {
  // Any change here or above raises the version: the matrix is worked out once per change,
  // from the parent's own kept matrix (a body placed every step under a still parent costs
  // one product, not one per ancestor).
  const uint64_t v = version();
  if (worldKnown_ && worldVersion_ == v) return world_;
  Affine m = LocalMatrix();
  if (parent_) {
    const Affine q = parent_->WorldMatrix();
    Affine r;
    r.a = q.a * m.a + q.c * m.b;
    r.c = q.a * m.c + q.c * m.d;
    r.b = q.b * m.a + q.d * m.b;
    r.d = q.b * m.c + q.d * m.d;
    r.tx = q.a * m.tx + q.c * m.ty + q.tx;
    r.ty = q.b * m.tx + q.d * m.ty + q.ty;
    m = r;
  }
  world_ = m;
  worldVersion_ = v;
  worldKnown_ = true;
  return m;
}

Vec3 Transform::position() const {
  float z = localPosition_.z;
  for (const Transform* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
  if (!parent_) return localPosition_;
  Affine m = parent_->WorldMatrix();
  float x = localPosition_.x, y = localPosition_.y;
  return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty, z};
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  Vec2 local = parent_->InverseTransformPoint(world.xy());
  Vec3 parentPos = parent_->position();
  SetLocalPosition({local.x, local.y, world.z - parentPos.z});
}

Vec2 Transform::TransformPoint(Vec2 p) const {
  Affine m = WorldMatrix();
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

Vec2 Transform::InverseTransformPoint(Vec2 w) const {
  Affine m = WorldMatrix();
  float det = m.a * m.d - m.b * m.c;
  if (std::fabs(det) < 1e-12f) return {0, 0};
  float x = w.x - m.tx, y = w.y - m.ty;
  return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
}

namespace {
Vec2 RawScale(const Transform* t) {
  Vec2 s{1, 1};
  for (; t; t = t->parent()) s = {s.x * t->localScale().x, s.y * t->localScale().y};
  return s;
}

bool Mirrored(const Transform* t) {
  float sx = 1, sy = 1;
  for (; t; t = t->parent()) {
    float cy = std::cos(t->localEulerAngles().y * kDegToRad);
    sx *= t->localScale().x * (cy < 0 ? -1.f : 1.f);
    sy *= t->localScale().y;
  }
  return sx * sy < 0;
}
}  // namespace

float Transform::rotationZ() const {
  float z = localEuler_.z;
  if (!parent_) return z;
  const uint64_t v = version();
  if (rotationKnown_ && rotationVersion_ == v) return rotationZ_;
  rotationZ_ = (Mirrored(parent_) ? -z : z) + parent_->rotationZ();
  rotationVersion_ = v;
  rotationKnown_ = true;
  return rotationZ_;
}

void Transform::SetRotationZ(float worldDegrees) {
  float z = worldDegrees;
  if (parent_) {
    z = worldDegrees - parent_->rotationZ();
    if (Mirrored(parent_)) z = -z;
  }
  SetLocalEulerAngles({localEuler_.x, localEuler_.y, z});
}

Vec2 Transform::lossyScale() const {
  float sx = 1, sy = 1;
  for (const Transform* t = this; t; t = t->parent_) {
    float cy = std::cos(t->localEuler_.y * kDegToRad);
    if (std::fabs(cy) < 1e-6f) cy = 0;
    sx *= t->localScale_.x * cy;
    sy *= t->localScale_.y;
  }
  return {sx, sy};
}

bool Transform::IsTurnedAboutVertical() const {
  float y = std::fmod(localEuler_.y, 360.0f);
  return std::fabs(y) > 1e-4f && std::fabs(std::fabs(y) - 360.0f) > 1e-4f;
}

Transform* Transform::Find(std::string_view name) const {
  for (auto* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (const Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // refusing a cycle
  SceneRuntime& scenes = CurrentScenes();
  if (!scenes.MayReparent(*owner_, parent ? parent->owner_ : nullptr)) return;
  Vec3 worldPos = position();
  float worldRot = rotationZ();
  Vec2 worldScale = RawScale(this);
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) {
    // A parent of one child mostly gets a few: room for four at once instead of growing 1, 2,
    // 4 (up to two allocations less per parent of a build).
    auto& siblings = parent_->children_;
    if (siblings.capacity() == 0) siblings.reserve(4);
    siblings.push_back(this);
  }
  if (keepWorld) {
    // Scale is kept as a product of the scale factors (a turn about the vertical axis stays
    // in the Euler angles, so a mirrored object is still recognised as turned).
    Vec2 parentScale = parent_ ? RawScale(parent_) : Vec2{1, 1};
    float sx = parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x;
    float sy = parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y;
    localScale_ = {sx, sy, localScale_.z};
    SetPosition(worldPos);
    SetRotationZ(worldRot);
  }
  scenes.OnReparented(*owner_);
  Touch();
  scenes.OnActiveChanged(*owner_);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end() || it + 1 == sib.end()) return;
  sib.erase(it);
  sib.push_back(this);
  Touch();
}

}  // namespace qm

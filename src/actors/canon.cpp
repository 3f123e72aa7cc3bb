/*
 * Fires a cannon's bullet once with a flash, and blows up a car when the bullet strikes one of its
 * parts. Start finds the bullet and flash and hides the flash; a true trigger then pushes the
 * bullet and shows the flash, whose Update hides it when its time is up.
 */
#include "actors/canon.h"

#include <cmath>

#include "actors/car.h"
#include "actors/mechanism_parts.h"
#include "audio/sfx_manager.h"
#include "platform/render.h"
#include "platform/time.h"

namespace qm {

void Canon::Start() {
  if (!_bullet)
    if (GameObject* b = ChildNamed(*this, "Bullet")) _bullet = b->GetComponent<Rigidbody>();
  if (!_effect)
    if (GameObject* m = ChildNamed(*this, "Muzzle")) _effect = m->GetComponent<SkeletalAnimation>();
  if (!_bullet) LogMissingPart(*this, "_bullet", "Bullet");
  if (!_effect) LogMissingPart(*this, "_effect", "Muzzle");
  if (SkeletalAnimation* effect = _effect.get()) effect->gameObject().SetActive(false);
  _isShot = false;
}

void Canon::OnTrigger(bool isTrigger) {
  if (isTrigger) ShootCanon();
}

void Canon::ShootCanon() {
  // Set even when the bullet is missing, and cleared only by Start, so later presses do nothing.
  if (_isShot) return;
  _isShot = true;
  if (Rigidbody* bullet = _bullet.get()) {
    bullet->SetSimulated(true);
    // The cannon's own up: its local y axis in the world.
    const Vec2 o = transform().TransformPoint({0, 0});
    // Subtracting the origin leaves direction and scale; the division then removes the scale. A
    // quarter turn left at scale 2 gives (-2, 0), then (-1, 0), a force of (-400, 0).
    Vec2 up = transform().TransformPoint({0, 1}) - o;
    const float len = up.Length();
    if (len > 0) up = up * (1 / len);
    bullet->AddForce(up * kShotForce, ForceMode::Force);
  }
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(Config::SOUND_INDEX::CANNON, 2.0f);
  if (SkeletalAnimation* effect = _effect.get()) {
    effect->gameObject().SetActive(true);
    effect->SetAnimation(0, "animation", false);
  }
}

void CanonBullet::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.other;
  if (!other) return;
  Car* car = other->GetComponentInParent<Car>();
  // A car already due for destruction is not exploded again.
  if (!car || &car->gameObject() == other || car->gameObject().IsDestroyPending()) return;
  car->ExplosionCar();
}

void MuzzleFlash::Update() {
  auto* anim = gameObject().GetComponent<SkeletalAnimation>();
  const SkeletalAnimation::TrackState* track = anim ? anim->track(0) : nullptr;
  // Without a track the time counts as used up, so the flash hides at once.
  const float t = track ? static_cast<float>(time::Now() - track->startedAt) : kSeconds;
  if (t >= kSeconds) {
    gameObject().SetActive(false);
    return;
  }
  const float k = t / kSeconds;
  // Grows from 0.6 towards 1.4: at 0.175 s the scale is 1.0 and the alpha 0.5.
  const float s = 0.6f + 0.8f * k;
  transform().SetLocalScale({s, s, 1});
  if (auto* look = gameObject().GetComponent<ShapeRenderer>()) look->fillColor.a = 1 - k;
}

}  // namespace qm

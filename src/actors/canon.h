#pragma once
// A cannon: fires its bullet once, when its switch is pressed or, for a self-firing cannon,
// when the level starts. The bullet waits out of the simulation until then; it gets one
// force of 400 along the cannon's up direction.
#include "actors/triggerable.h"
#include "platform/physics.h"
#include "platform/skeletal.h"

namespace qm {

class Canon : public Component, public ITriggerable {
 public:
  std::string TypeName() const override { return "Canon"; }
  /// The bullet; unset, the Rigidbody of the child called "Bullet".
  Ref<Rigidbody> _bullet;
  bool _isAutoTrigger = false;
  bool _isShot = false;
  /// The muzzle flash; unset, the child called "Muzzle".
  Ref<SkeletalAnimation> _effect;

  static constexpr float kShotForce = 400;

  void Start() override;
  void OnTrigger(bool isTrigger) override;

 private:
  void ShootCanon();
};

/// On a cannon's bullet: a car's wheels are bodies of their own whose contacts the car never
/// hears, so a bullet that strikes a wheel blows up the wheel's car here. (A strike on the
/// car's body is the car's own business.)
class CanonBullet : public Component {
 public:
  std::string TypeName() const override { return "CanonBullet"; }
  void OnCollisionEnter(const Collision& collision) override;
};

/// Draws a muzzle flash while its animation plays: the flash grows and fades out over
/// kSeconds after the animation was set, then its object hides itself.
class MuzzleFlash : public Component {
 public:
  std::string TypeName() const override { return "MuzzleFlash"; }
  static constexpr float kSeconds = 0.35f;
  void Update() override;
};

}  // namespace qm

#pragma once
// Drives every car of a level. A car waits frozen until the level starts, then drives on its
// motorised wheel. It explodes when it rolls over, enters a death zone, is hit by a bullet or
// touches a saw; hitting the person stops it dead.
#include <string_view>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

namespace qm {

class Car : public Component {
 public:
  std::string TypeName() const override { return "Car"; }
  Rigidbody* _rb = nullptr;
  Ref<WheelJoint> _wheelEngine;
  Ref<GameObject> _trailSlot;
  bool _isBotCar = false;
  std::vector<Ref<Rigidbody>> _listKinematic;
  Ref<GameObject> _blockDraw;
  Ref<GameObject> _lower;
  float _motorSpeed = 2000;
  float _acceleration = 15;
  JointMotor _joinMotor{0, 0};

  /// The player's car and the second car: their loss loses the attempt.
  static bool IsPlayersCarTag(std::string_view tag) { return tag == "Player" || tag == "GreenCar"; }
  /// Any car: the player's, the second car and bot cars.
  static bool IsCarTag(std::string_view tag) { return IsPlayersCarTag(tag) || tag == "BotCar"; }
  /// Body mass of a car by its tag: the player's and the second car weigh 1, bots 2.
  static float MassForTag(const std::string& tag);
  /// Tilt in (-180, 180] of a rotation in degrees.
  static float Tilt(float degrees);
  /// True when a tilt of this many degrees has rolled the car over.
  static bool IsRolledOver(float degrees);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  void SetInfoCar(float mass);
  void ExplosionCar();
  void TakeThePerson();

  bool isRunning() const { return _isRunning; }
  /// True once ExplosionCar has run: the car is on its way out and ignores further hits.
  bool isExploded() const { return _isExploded; }

 private:
  void RunTheCar();
  void CreateTrail();
  bool _isRunning = false;
  bool _isExploded = false;
};

/// Removes the explosion effect after a fixed time.
class Explosion : public Component {
 public:
  std::string TypeName() const override { return "Explosion"; }
  void DestroyMyself();
};

}  // namespace qm

/*
 * Takes a car from waiting, through driving, to its end. SetInfoCar, run from Awake, freezes the
 * listed bodies, sets up the motor switched off and, unless the car is a bot, hangs the selected
 * trail on it. OnEnable ties RunTheCar to the game start event, which frees those bodies and
 * switches the motor on. Bullet hits, death zones and the tilt test in FixedUpdate all lead to
 * ExplosionCar, where _isExploded lets only the first report through.
 */
#include "actors/car.h"

#include <cmath>

#include "audio/sfx_manager.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/log.h"
#include "platform/time.h"
#include "startup/game_manager.h"

namespace qm {

float Car::MassForTag(const std::string& tag) { return IsPlayersCarTag(tag) ? 1.0f : 2.0f; }

// fmod keeps the sign of its input, so both ends need folding: 250 becomes -110, -190 becomes 170,
// and -180 becomes 180, which keeps the range half open.
float Car::Tilt(float degrees) {
  float t = std::fmod(degrees, 360.0f);
  if (t > 180.0f) t -= 360.0f;
  if (t <= -180.0f) t += 360.0f;
  return t;
}

// The sign is dropped, so rolling either way counts: a rotation of 240 is a tilt of -120 and has
// rolled over, 250 is -110 and has not.
bool Car::IsRolledOver(float degrees) {
  float tilt = std::fabs(Tilt(degrees));
  return tilt >= 120.0f && tilt <= 180.0f;
}

void Car::Awake() { SetInfoCar(MassForTag(gameObject().tag())); }

void Car::SetInfoCar(float mass) {
  _rb = gameObject().GetComponent<Rigidbody>();
  if (_rb) _rb->SetMass(mass);
  for (auto& body : _listKinematic)
    if (body) body->SetBodyType(BodyType::Static);
  // A car placed turned about the vertical axis faces the other way: it is drawn mirrored
  // and drives towards -x.
  if (transform().IsTurnedAboutVertical()) {
    transform().SetLocalEulerAngles({0, 0, 0});
    transform().SetLocalScale({-0.4f, 0.4f, 0});
    _motorSpeed = -_motorSpeed;
  }
  // Must follow the turn test, which settles the sign: with the default speed the motor gets 2000,
  // or -2000 for a turned car.
  _joinMotor = JointMotor{_motorSpeed, _acceleration};
  if (WheelJoint* joint = _wheelEngine.get()) {
    joint->SetMotor(_joinMotor);
    joint->SetUseMotor(false);
  }
  if (!_isBotCar) CreateTrail();
}

void Car::CreateTrail() {
  GameObject* slot = _trailSlot.get();
  if (!slot) return;
  if (slot->transform().childCount() > 0)
    DestroyImmediate(slot->transform().GetChild(0)->gameObject());
  // Trail numbers start at 1, with 0 for no trail, so number 1 reads entry 0 of the table.
  int t = UserData::_selectedTrail();
  if (t == 0) return;
  GameManager* gm = GameManager::Instance();
  if (!gm || t < 1 || static_cast<size_t>(t) > gm->_trailsOnCar.size() ||
      !gm->_trailsOnCar[static_cast<size_t>(t - 1)]) {
    // A stored trail outside the table (an older or edited save) means no trail.
    log::Warning("selected trail " + std::to_string(t) + " is not in the trail table; no trail");
    return;
  }
  GameObject& trail = gm->_trailsOnCar[static_cast<size_t>(t - 1)]->Instantiate();
  trail.transform().SetParent(&slot->transform(), true);
  trail.transform().SetLocalScale({1, 1, 1});
  trail.transform().SetLocalPosition({0, 0, 0});
}

void Car::OnEnable() {
  if (EventManager* events = EventManager::Instance())
    events->onGameStart.Add(*this, &Car::RunTheCar);
}

void Car::OnDestroy() {
  if (EventManager* events = EventManager::Instance())
    events->onGameStart.Remove(*this, &Car::RunTheCar);
}

void Car::RunTheCar() {
  for (auto& body : _listKinematic)
    if (body) body->SetBodyType(BodyType::Dynamic);
  if (GameObject* block = _blockDraw.get()) block->SetActive(false);
  if (WheelJoint* joint = _wheelEngine.get()) joint->SetUseMotor(true);
  _isRunning = true;
}

void Car::FixedUpdate() {
  if (!_isExploded && IsRolledOver(transform().rotationZ())) ExplosionCar();
}

void Car::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("DeathZone")) {
    log::Info("===> Death zone hit");
    ExplosionCar();
  }
}

void Car::OnCollisionEnter(const Collision& collision) {
  // _isExploded is tested before the sound, because the check inside ExplosionCar would come too
  // late to keep a second bullet silent.
  if (!_isExploded && collision.other && collision.other->CompareTag("Bullet")) {
    log::Info("===> Cannon hit");
    if (SFXManager* sfx = SFXManager::Instance())
      sfx->PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.0f);
    ExplosionCar();
  }
}

// The car stays in the level, stopped but not exploded; the reset is asked for by Person::EndGame.
void Car::TakeThePerson() {
  if (WheelJoint* joint = _wheelEngine.get()) joint->SetUseMotor(false);
  if (_rb) _rb->SetVelocity({0, 0});
  _isRunning = false;
}

void Car::ExplosionCar() {
  // A car explodes once. Its object goes at the end of the frame, and until then more
  // reports arrive: a wheel and the chassis touching a saw in the same step, the roll-over
  // test of every later step of the frame.
  if (_isExploded) return;
  _isExploded = true;
  if (SFXManager* sfx = SFXManager::Instance()) sfx->VibrateFX();
  GameController* gc = GameController::Instance();
  if (gc) gc->ShowExplosionEffect(transform().position());
  if (SFXManager* sfx = SFXManager::Instance())
    sfx->PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.0f);
  // A bot car explodes with the same effect and sound but does not end the attempt.
  const std::string& tag = gameObject().tag();
  if (IsPlayersCarTag(tag) && gc) gc->DelayToResetGame();
  Destroy(gameObject());
}

void Explosion::DestroyMyself() {
  StartSequenceFn([this]() -> Sequence {
    co_await WaitSeconds(0.7);
    Destroy(gameObject());
  });
}

}  // namespace qm

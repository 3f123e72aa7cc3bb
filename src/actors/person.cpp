/*
 * Makes the person fall when a car or a line hits it, then ends the attempt. OnCollisionEnter
 * filters hits by tag and passes them to OffCollision, which plays the fall once and starts
 * EndGame. A car is also stopped on later touches, because that step lies outside the _isFallen
 * guard.
 */
#include "actors/person.h"

#include "actors/actor_tag.h"
#include "audio/sfx_manager.h"
#include "level/game_controller.h"

namespace qm {

void Person::Start() {
  _animation = gameObject().GetComponent<SkeletalAnimation>();
  SetAnimState(ANIM_STATE::IDLE);
}

void Person::SetAnimState(ANIM_STATE state) {
  if (!_animation) return;
  if (state == ANIM_STATE::IDLE) _animation->SetAnimation(0, "idle", true);
  if (state == ANIM_STATE::FALL) _animation->SetAnimation(0, "fall", false);
}

void Person::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.other;
  if (!other) return;
  const std::string tag = ActorTag(*other);
  bool isCar = Car::IsCarTag(tag);
  if (!isCar && tag != "Line") return;
  Ref<GameObject> hitter = other;
  OffCollision(*other);
  if (isCar && hitter)
    if (Car* car = hitter->GetComponentInParent<Car>()) car->TakeThePerson();
}

void Person::OffCollision(GameObject& target) {
  if (_isFallen) return;
  _isFallen = true;
  // Hit from the right: turn to face the hitter.
  if (target.transform().position().x > transform().position().x) {
    Vec3 s = transform().localScale();
    transform().SetLocalScale({-s.x, s.y, s.z});
  }
  if (SFXManager* sfx = SFXManager::Instance()) sfx->VibrateFX();
  SetAnimState(ANIM_STATE::FALL);
  if (SFXManager* sfx = SFXManager::Instance())
    sfx->PlaySound(Config::SOUND_INDEX::PERSON_DEAD, 1.0f);
  StartSequence(EndGame());
}

Sequence Person::EndGame() {
  // The box collider goes 0.05 s after the fall begins, and the reset is asked for 0.4 s later,
  // about 0.45 s in all.
  co_await WaitSeconds(0.05);
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  co_await WaitSeconds(0.4);
  if (GameController* gc = GameController::Instance()) gc->DelayToResetGame();
}

}  // namespace qm

#include "actors/saw.h"

#include "actors/actor_tag.h"
#include "audio/sfx_manager.h"
#include "platform/time.h"

namespace qm {

void Saw::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.other;
  if (!other) return;
  const std::string& tag = ActorTag(*other);
  if (!Car::IsCarTag(tag)) return;
  Car* car = other->GetComponentInParent<Car>();
  // A car already blown up (its wheel touched first) is not blown up, nor heard, again.
  if (car && car->isExploded()) return;
  if (SFXManager* sfx = SFXManager::Instance())
    sfx->PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.0f);
  if (car) car->ExplosionCar();
}

void Spinner::Update() {
  Vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, e.z + _degreesPerSecond * time::DeltaTime()});
}

}  // namespace qm

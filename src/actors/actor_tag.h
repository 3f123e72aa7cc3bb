#pragma once
// The tag an actor shows to hazards: a car's wheels and parts answer with their car's tag,
// so a saw or the person reacts to a wheel as to the car itself. (Flags read the collider's
// own tag, so that a car leaving a flag's area counts once, not once per wheel.)
#include "actors/car.h"

namespace qm {

inline const std::string& ActorTag(GameObject& obj) {
  if (Car* car = obj.GetComponentInParent<Car>()) return car->gameObject().tag();
  return obj.tag();
}

}  // namespace qm

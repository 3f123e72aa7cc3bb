/*
 * Hands the first touched "Person" to OffCollision; the flag blocks repeats until the pen is
 * re-enabled.
 */
#include "drawing/pen.h"

#include "actors/person.h"

namespace qm {

void Pen::Touch(GameObject& other) {
  if (_isCollisionPerson || !other.CompareTag("Person")) return;
  _isCollisionPerson = true;
  if (Person* person = other.GetComponent<Person>()) person->OffCollision(gameObject());
}

}  // namespace qm

#pragma once
// The pen follows the finger while drawing; touching the level's person fells it.
#include "platform/physics.h"
#include "platform/scene.h"

namespace qm {

class Pen : public Component {
 public:
  std::string TypeName() const override { return "Pen"; }
  bool _isCollisionPerson = false;

  void OnEnable() override { _isCollisionPerson = false; }
  void OnDisable() override { _isCollisionPerson = false; }
  // The pen is a sensor so that it never pushes anything; solid or not, touching the person
  // counts once per activation.
  void OnCollisionEnter(const Collision& collision) override { Touch(*collision.other); }
  void OnTriggerEnter(Collider& other) override { Touch(other.gameObject()); }

 private:
  void Touch(GameObject& other);
};

}  // namespace qm

#pragma once
// The person standing in a level, who must not be touched. A car, a line or the pen
// touching it makes it fall, and the attempt is lost shortly after.
#include "platform/physics.h"
#include "platform/skeletal.h"

namespace qm {

class Person : public Component {
 public:
  std::string TypeName() const override { return "Person"; }
  enum class ANIM_STATE : int32_t { IDLE = 0, FALL = 1 };
  SkeletalAnimation* _animation = nullptr;
  /// Set by the first fall: later touches (another collider of the same car, the line after
  /// the pen) stop their car but do not lose the attempt again.
  bool _isFallen = false;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  /// The fall, once; target is the object that hit the person.
  void OffCollision(GameObject& target);

 private:
  void SetAnimState(ANIM_STATE state);
  Sequence EndGame();
};

}  // namespace qm

#pragma once
// A pair of platforms on one switch: at the first press platform A sinks and platform B
// rises by MOVE_SIZE, each ending `_basePosY` from its base, in DURATION with an out-sine
// ease. A release moves nothing; a later press replays the same move to the same heights.
#include "actors/triggerable.h"
#include "platform/physics.h"

namespace qm {

class Elevator2Way : public Component, public ITriggerable {
 public:
  std::string TypeName() const override { return "Elevator2Way"; }
  Ref<Rigidbody> _rbExtension;
  Ref<Rigidbody> _rbExtension1;
  Ref<GameObject> _base;
  Ref<GameObject> _base1;
  float _basePosY = 0.07f;
  static constexpr float MOVE_SIZE = 0.759f;
  static constexpr float DURATION = 0.7f;

  void Start() override;
  void OnTrigger(bool isTrigger) override;

 private:
  void ChangePos();
  bool Ready() const;
};

}  // namespace qm

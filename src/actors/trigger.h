#pragma once
// A pressure switch: pressed while at least one collider rests in its trigger area, free
// when the last one has left. It tells its receiver (an ITriggerable on `_receiverObj`)
// each change, never a repeated state, and shows its state by its cap's height and colour.
#include <vector>

#include "actors/triggerable.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace qm {

class Trigger : public Component {
 public:
  std::string TypeName() const override { return "Trigger"; }
  Ref<GameObject> _receiverObj;
  ITriggerable* _receiver = nullptr;
  /// The button cap; unset, the child called "Cap".
  Ref<GameObject> _trigger;
  float _minBtnY = 0.0138f;
  float _maxBtnY = 0.0525f;
  std::vector<Ref<Collider>> _listPresure;
  bool _isTrigger = false;
  /// The cap's colour while free and while pressed (drawn by its ShapeRenderer, if any).
  Color _freeColor{0.93f, 0.36f, 0.22f, 1};
  Color _pressedColor{0.35f, 0.85f, 0.35f, 1};

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void CheckTrigger();
  bool _started = false;
};

}  // namespace qm

#pragma once
// A platform driven by a switch: it rises to full extension while the switch is pressed and
// sinks back when it is released; a one-way elevator ignores the release. A full travel
// takes 0.5 s of game time, moved as a physics move so that it carries what stands on it.
#include "actors/triggerable.h"
#include "platform/physics.h"
#include "platform/sequence.h"

namespace qm {

class Elevator : public Component, public ITriggerable {
 public:
  std::string TypeName() const override { return "Elevator"; }
  /// The moving platform; unset, the Rigidbody of the child called "Platform".
  Ref<Rigidbody> _rbExtension;
  float _extenValue = 0;
  float _minExtendY = -0.47f;
  float _maxExtendY = 0.325f;
  bool _isOneWay = false;

  static constexpr float kFullTravelSeconds = 0.5f;
  /// Children that show the kind of elevator: only the one matching `_isOneWay` is shown.
  static constexpr const char* kOneWayMark = "One-way mark";
  static constexpr const char* kReversibleMark = "Reversible mark";

  void Start() override;
  void OnTrigger(bool isTrigger) override;
  /// Moves the platform to the height given by `_extenValue` (at the next physics step).
  void SetExtenBody();

 private:
  Sequence StartElevator(bool isTrigger);
};

}  // namespace qm

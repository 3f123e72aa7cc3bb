#pragma once
// The tutorial hint: a pointing hand placed at the map's tutorial point on levels 1, 7, 8
// and 29, until that level has been passed once. It hides while the player draws and goes
// when a line is kept. It never takes the pointer: the player draws through it.
#include <array>

#include "platform/resources.h"
#include "ui/popup.h"

namespace qm {

class TutorialView : public Popup {
 public:
  std::string TypeName() const override { return "TutorialView"; }
  std::array<PrefabPtr, 4> _listDirection;
  Ref<GameObject> _direction;
  Vec3 _tutorialPoint;
  Ref<GameObject> _frame;

  /// The tutorial index at which `level` shows its hint, or -1 for other levels.
  static int StepOfLevel(int level);
  void SetupTutorial(Vec3 pos);
  void NextStep();
  void HideTut(bool isHide);
  void DisposeTut();
  /// A hint is placed (shown or hidden while drawing).
  bool HasHint() const { return _direction.get() != nullptr; }
  /// A hint is placed and hidden.
  bool IsHintHidden() const { return HasHint() && !_direction->activeSelf(); }
};

}  // namespace qm

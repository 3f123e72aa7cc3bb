#pragma once
// Shows a random background when the game scene starts and sometimes changes it after a win.
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace qm {

/// A background: two colours of a vertical gradient (top, bottom).
struct BackgroundPicture {
  Color top;
  Color bottom;
};

class BackgroundController : public Component {
 public:
  std::string TypeName() const override { return "BackgroundController"; }
  std::vector<BackgroundPicture> _listOfBG_Sprite;
  /// Index of the picture shown (-1 before the first is chosen).
  int _backgroundImage = -1;

  void Start() override { ChangeBackgroundRandom(); }
  /// After a win (the level number already raised): changes the picture when the level is
  /// divisible by a number drawn from 3, 4 and 5.
  void ChangeBackgroundAfterLevel();
  /// The same rule with a given draw.
  static bool ShouldChange(int level, int r) { return r != 0 && level % r == 0; }

 private:
  void ChangeBackgroundRandom();
};

}  // namespace qm

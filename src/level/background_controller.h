#pragma once
// Shows a random background when the game scene starts and sometimes changes it after a win.
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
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
  /// The full-screen image that shows the chosen picture; it follows the camera's view.
  Ref<ShapeRenderer> _backgroundImage;
  /// Index of the picture shown (-1 before the first is chosen).
  int shownPicture() const { return _shown; }

  void Start() override { ChangeBackgroundRandom(); }
  void LateUpdate() override;
  /// After a win (the level number already raised): changes the picture when the level is
  /// divisible by a number drawn from 3, 4 and 5.
  void ChangeBackgroundAfterLevel();
  /// The same rule with a given draw.
  static bool ShouldChange(int level, int r) { return r != 0 && level % r == 0; }

 private:
  void ChangeBackgroundRandom();
  int _shown = -1;
};

}  // namespace qm

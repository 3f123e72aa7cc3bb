#include "level/background_controller.h"

#include "data/user_data.h"
#include "platform/random.h"

namespace qm {

void BackgroundController::ChangeBackgroundRandom() {
  if (_listOfBG_Sprite.empty()) return;
  _backgroundImage = random::Range(0, static_cast<int>(_listOfBG_Sprite.size()));
}

void BackgroundController::ChangeBackgroundAfterLevel() {
  int level = UserData::_currentLevel();
  int r = random::Range(3, 6);
  if (ShouldChange(level, r)) ChangeBackgroundRandom();
}

}  // namespace qm

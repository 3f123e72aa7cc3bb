#include "level/background_controller.h"

#include "data/user_data.h"
#include "platform/random.h"

namespace qm {

void BackgroundController::ChangeBackgroundRandom() {
  if (_listOfBG_Sprite.empty()) return;
  _shown = random::Range(0, static_cast<int>(_listOfBG_Sprite.size()));
  if (ShapeRenderer* image = _backgroundImage.get()) {
    image->topColor = _listOfBG_Sprite[static_cast<size_t>(_shown)].top;
    image->bottomColor = _listOfBG_Sprite[static_cast<size_t>(_shown)].bottom;
  }
}

void BackgroundController::LateUpdate() {
  ShapeRenderer* image = _backgroundImage.get();
  Camera* cam = Camera::Main();
  if (!image || !cam) return;
  Bounds view = cam->ViewBounds();
  image->transform().SetPosition({view.Center().x, view.Center().y, 0});
  if (image->size() != view.Size()) image->SetBox(view.Size());
}

void BackgroundController::ChangeBackgroundAfterLevel() {
  int level = UserData::_currentLevel();
  int r = random::Range(3, 6);
  if (ShouldChange(level, r)) ChangeBackgroundRandom();
}

}  // namespace qm

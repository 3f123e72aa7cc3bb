/*
 * Builds the hint for the saved tutorial index under the frame and moves it onto a world point.
 * Each setup first disposes of the hint before it, so one is held at a time.
 */
#include "ui/tutorial_view.h"

#include "data/user_data.h"
#include "platform/log.h"
#include "platform/render.h"

namespace qm {

int TutorialView::StepOfLevel(int level) {
  switch (level) {
    case 1:
      return 0;
    case 7:
      return 1;
    case 8:
      return 2;
    case 29:
      return 3;
    default:
      return -1;
  }
}

void TutorialView::SetupTutorial(Vec3 pos) {
  const int index = UserData::_tutorialIndex();
  const int level = UserData::_currentLevel();
  log::Info("@@@@ Set up tutorial " + std::to_string(index) + " " + std::to_string(level));
  DisposeTut();
  _tutorialPoint = pos;
  const int step = StepOfLevel(level);
  // Level 7 wants index 1, so with index 0 or 2 it gets no hint.
  if (step >= 0 && index != step) return;
  // Once NextStep has moved the index past 3, there is no hint left to place.
  if (index < 0 || index >= static_cast<int>(_listDirection.size())) return;
  const PrefabPtr& hint = _listDirection[static_cast<size_t>(index)];
  GameObject* frame = _frame.get();
  if (!hint || !frame) {
    log::Error("tutorial hint " + std::to_string(index) + " or its frame is missing");
    return;
  }
  GameObject& placed = hint->Build(&frame->transform());
  _direction = &placed;
  // Hints are drawn around the canvas centre; the offset puts the finger tip on the point.
  Vec2 at{540, 960};
  if (const Camera* camera = Camera::Main()) at = camera->WorldToScreen(pos, {1080, 1920});
  // Screen y grows downwards and local y upwards: a point at (640, 760) gives the offset (100,
  // 200).
  placed.transform().SetLocalPosition({at.x - 540, 960 - at.y, 0});
}

void TutorialView::NextStep() { UserData::_tutorialIndex(UserData::_tutorialIndex() + 1); }

void TutorialView::HideTut(bool isHide) {
  if (GameObject* hint = _direction.get()) hint->SetActive(!isHide);
}

void TutorialView::DisposeTut() {
  GameObject* frame = _frame.get();
  if (!frame || frame->transform().childCount() == 0) return;
  if (GameObject* hint = _direction.get()) {
    hint->SetActive(false);
    Destroy(*hint);
  }
  // Cleared at once, so HasHint is false from here on.
  _direction = nullptr;
}

}  // namespace qm

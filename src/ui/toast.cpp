/*
 * Runs pop, rise and fade side by side in unscaled time, then destroys the toast's own object on a
 * real-time timer.
 */
#include "ui/toast.h"

#include <algorithm>

namespace qm {

void Toast::ShowToast(const std::string& mess, float height, float time) {
  if (TextLabel* label = _text.get()) label->SetText(mess);
  transform().SetLocalScale({1, 1, 1});
  _duration = time;
  // With a time of 3 the fade runs from second 2 to 2.5, the rise lasts 3 and the object goes at
  // 3.1.
  if (CanvasGroup* group = _canvasGroup.get())
    tween::Fade(*group, 0, 0.5f).SetDelay(std::max(0.0f, time - 1)).SetUnscaled();
  auto pop = tween::NewSequence(gameObject());
  pop.SetUnscaled();
  pop.Append(tween::Scale(gameObject(), 1.3f, 0.25f).SetEase(tween::Ease::OutSine));
  pop.Append(
      tween::Scale(gameObject(), 1, std::max(0.0f, time - 1)).SetEase(tween::Ease::InOutSine));
  // The rise starts from the current position, so the caller must place the toast first.
  const float y = transform().localPosition().y;
  tween::MoveLocalY(gameObject(), y + height, _duration)
      .SetEase(tween::Ease::OutSine)
      .SetUnscaled();
  RebuildLayout();
  StartSequence(DestroyLater(_duration + 0.1));
}

// The background is as wide as the text (about 0.55 of the font size per character) with a
// margin, within the screen.
void Toast::RebuildLayout() {
  TextLabel* label = _text.get();
  UIRect* bg = _background.get();
  if (!label || !bg) return;
  const float width = 0.55f * label->fontSize * static_cast<float>(label->text().size()) + 120;
  // At font size 48, 20 characters give 528 + 120 = 648; five give 252, raised to 300.
  bg->size.x = std::clamp(width, 300.0f, 1000.0f);
  if (UIRect* textRect = label->gameObject().GetComponent<UIRect>()) textRect->size.x = bg->size.x;
}

Sequence Toast::DestroyLater(double seconds) {
  co_await WaitRealSeconds(seconds);
  Destroy(gameObject());
}

}  // namespace qm

#pragma once
// The base of every modal screen: a dimming backdrop and a content panel, shown and hidden
// with short scale-and-fade animations on real time (so a popup animates while the game's
// time scale is 0). While an animation runs the gate is closed: show requests and the base
// close do nothing.
#include <functional>

#include "platform/ui.h"

namespace qm {

class Popup : public Component {
 public:
  std::string TypeName() const override { return "Popup"; }
  Ref<UIRect> _rectTransform;
  Ref<Image> _mask;
  Ref<CanvasGroup> _panel;
  float _targetAlpha = 0.7f;
  bool _isAllowClick = true;

  /// The hidden starting pose: backdrop and panel transparent, panel scale 0.
  void Reset();
  virtual void OnShow();
  virtual void OnFadeIn();
  virtual void OnScaleIn();
  /// The close button: an in-back hide and the button sound, or nothing while animating.
  virtual void OnClickHide();
  void OnScaleOut(std::function<void()> callBack);
  void OnHide(std::function<void()> callBack);
  void OnFadeOut(std::function<void()> callBack);

 protected:
  /// Plays the button click at volume 1 (the sound manager honours the sound flag).
  static void PlayButton();
  GameObject* PanelObject() const;
  /// Gate open and popup deactivated, then the caller's action.
  std::function<void()> Finish(std::function<void()> callBack);
};

}  // namespace qm

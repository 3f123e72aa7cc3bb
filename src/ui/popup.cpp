/*
 * Plays the show and hide animations of a modal screen around one gate, _isAllowClick. A show
 * returns at once if the gate is closed; otherwise it closes the gate, resets the pose and reopens
 * the gate when the panel's animation completes. A hide closes the gate without testing it and
 * ends in the action made by Finish, which makes the popup ready for its next show. The tweens are
 * unscaled, so they also run while game time is stopped.
 */
#include "ui/popup.h"

#include "audio/sfx_manager.h"
#include "core/config.h"

namespace qm {

// A non-null result also means that _panel is alive, which the callers rely on when they use
// _panel directly.
GameObject* Popup::PanelObject() const {
  CanvasGroup* panel = _panel.get();
  return panel ? &panel->gameObject() : nullptr;
}

void Popup::PlayButton() {
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(Config::SOUND_INDEX::BUTTON, 1);
}

void Popup::Reset() {
  if (Image* mask = _mask.get()) mask->SetAlpha(0);
  if (CanvasGroup* panel = _panel.get()) {
    panel->SetAlpha(0);
    panel->transform().SetLocalScale({0, 0, 0});
  }
  // The popup's own transform is reset too, so it again fills the 1080 x 1920 canvas.
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalPosition({});
  if (UIRect* rect = _rectTransform.get()) {
    rect->center = {540, 960};
    rect->size = {1080, 1920};
  }
}

// The returned action holds a Ref, so it copes with a popup destroyed during the animation and
// still runs the callback. The gate is opened before the callback, which may therefore show this
// same popup again.
std::function<void()> Popup::Finish(std::function<void()> callBack) {
  Ref<Popup> self = this;
  return [self, callBack = std::move(callBack)] {
    if (Popup* p = self.get()) {
      p->_isAllowClick = true;
      p->gameObject().SetActive(false);
    }
    if (callBack) callBack();
  };
}

namespace {
// Every popup tween runs on real time.
template <class T>
T& Unscaled(T& t) {
  t.SetUnscaled(true);
  return t;
}
}  // namespace

void Popup::OnShow() {
  if (!_isAllowClick) return;
  _isAllowClick = false;
  Reset();
  // The last sibling is drawn on top of the others.
  transform().SetAsLastSibling();
  GameObject* panel = PanelObject();
  if (!panel) return;
  // Reset made the panel transparent and this show animates only its scale, so the alpha is set at
  // once.
  _panel->SetAlpha(1);
  Ref<Popup> self = this;
  tween::Scale(*panel, 1, 0.4f).SetEase(tween::Ease::OutBack).SetUnscaled().OnComplete([self] {
    if (Popup* p = self.get()) p->_isAllowClick = true;
  });
  if (Image* mask = _mask.get()) tween::Fade(*mask, _targetAlpha, 0.4f).SetUnscaled();
}

void Popup::OnFadeIn() {
  if (!_isAllowClick) return;
  _isAllowClick = false;
  Reset();
  GameObject* panel = PanelObject();
  if (!panel) {
    _isAllowClick = true;
    return;
  }
  // Replaces the zero scale from Reset: the panel shrinks from 1.5 to 1 while it fades in.
  panel->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  Ref<Popup> self = this;
  tween::Scale(*panel, 1, 0.3f).SetEase(tween::Ease::OutSine).SetUnscaled().OnComplete([self] {
    if (Popup* p = self.get()) p->_isAllowClick = true;
  });
  tween::Fade(*_panel, 1, 0.3f).SetUnscaled();
  if (Image* mask = _mask.get()) tween::Fade(*mask, _targetAlpha, 0.3f).SetUnscaled();
}

void Popup::OnScaleIn() {
  if (!_isAllowClick) return;
  _isAllowClick = false;
  Reset();
  GameObject* panel = PanelObject();
  if (!panel) {
    _isAllowClick = true;
    return;
  }
  panel->transform().SetLocalScale({0.001f, 0.001f, 0.001f});
  Ref<Popup> self = this;
  Ref<GameObject> panelRef = panel;
  tween::Scale(*panel, 1.1f, 0.3f)
      .SetEase(tween::Ease::OutSine)
      .SetUnscaled()
      .OnComplete([self, panelRef] {
        GameObject* p = panelRef.get();
        if (!p) return;
        // The settling step starts when the first one completes, so the gate opens 0.5 s after the
        // call, although the fades end at 0.3 s.
        tween::Scale(*p, 1, 0.2f).SetEase(tween::Ease::OutSine).SetUnscaled().OnComplete([self] {
          if (Popup* s = self.get()) s->_isAllowClick = true;
        });
      });
  tween::Fade(*_panel, 1, 0.3f).SetUnscaled();
  if (Image* mask = _mask.get()) tween::Fade(*mask, _targetAlpha, 0.3f).SetUnscaled();
}

void Popup::OnScaleOut(std::function<void()> callBack) {
  _isAllowClick = false;
  GameObject* panel = PanelObject();
  auto done = Finish(std::move(callBack));
  // Without a panel there is nothing to animate, and the callback runs before this method returns.
  if (!panel) return done();
  auto seq = tween::NewSequence(gameObject());
  seq.SetUnscaled();
  // The panel swells for 0.2 s, then shrinks for 0.3 s with both fades alongside: 0.5 s in all.
  seq.Append(tween::Scale(*panel, 1.1f, 0.2f).SetEase(tween::Ease::OutSine));
  seq.Append(tween::Scale(*panel, 0.001f, 0.3f).SetEase(tween::Ease::OutSine));
  seq.Join(tween::Fade(*_panel, 0, 0.3f));
  if (Image* mask = _mask.get()) seq.Join(tween::Fade(*mask, 0, 0.3f));
  seq.OnComplete(std::move(done));
}

void Popup::OnHide(std::function<void()> callBack) {
  _isAllowClick = false;
  GameObject* panel = PanelObject();
  auto done = Finish(std::move(callBack));
  if (!panel) return done();
  // The panel's alpha is left as it is: the next show resets it.
  auto seq = tween::NewSequence(gameObject());
  seq.SetUnscaled();
  // Both tweens start at time 0, so the hide takes 0.3 s.
  seq.Insert(0, tween::Scale(*panel, 0, 0.3f).SetEase(tween::Ease::InBack));
  if (Image* mask = _mask.get()) seq.Insert(0, tween::Fade(*mask, 0, 0.3f));
  seq.OnComplete(std::move(done));
}

void Popup::OnFadeOut(std::function<void()> callBack) {
  _isAllowClick = false;
  GameObject* panel = PanelObject();
  auto done = Finish(std::move(callBack));
  if (!panel) return done();
  auto seq = tween::NewSequence(gameObject());
  seq.SetUnscaled();
  // The reverse of OnFadeIn: the panel grows to 1.5 while it fades.
  seq.Insert(0, tween::Scale(*panel, 1.5f, 0.3f).SetEase(tween::Ease::OutSine));
  seq.Insert(0, tween::Fade(*_panel, 0, 0.3f));
  if (Image* mask = _mask.get()) seq.Insert(0, tween::Fade(*mask, 0, 0.3f));
  seq.OnComplete(std::move(done));
}

// OnHide closes the gate, so further clicks during the animation are ignored and make no sound.
void Popup::OnClickHide() {
  if (!_isAllowClick) return;
  OnHide(nullptr);
  PlayButton();
}

}  // namespace qm

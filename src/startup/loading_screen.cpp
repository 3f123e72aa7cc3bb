/*
 * Runs the scene load and the fake progress side by side; both the full bar and an early call end
 * in LoadSceneImmediately, which alone allows the scene to activate.
 */
#include "startup/loading_screen.h"

#include "platform/log.h"
#include "platform/tween.h"
#include "startup/loading_view.h"

namespace qm {

void LoadingScreen::Awake() {
  isLoading = true;
  StartSequence(StartLoadScene());
  StartSequence(FakeProgress());
}

Sequence LoadingScreen::StartLoadScene() {
  ao = LoadSceneAsync("Main", false);
  co_await NextFrame();
}

Sequence LoadingScreen::FakeProgress() {
  alpha = 0;
  // At 0.01 s a step the bar needs at least 10 s; at 60 frames per second, one frame per step
  // makes that about 16.7 s.
  for (int i = 0; i < kFakeSteps; ++i) {
    SetAlpha(alpha + kFakeStep);
    co_await WaitSeconds(kFakeStepSeconds);
    if (!isLoading) co_return;
  }
  LoadSceneImmediately();
}

void LoadingScreen::LoadSceneImmediately() {
  if (finishing_) {
    // A late caller (a remote-configuration answer, say) after the switch was asked for.
    log::Info("loading: the game scene is already on its way; LoadSceneImmediately ignored");
    return;
  }
  finishing_ = true;
  log::Info("alpha: load scene imediately");
  // Ends FakeProgress after its current wait, so it stops competing with the tween over alpha.
  isLoading = false;
  tween::Value(*this, alpha, 0.99f, kFinishSeconds, [this](float v) {
    SetAlpha(v);
  }).OnComplete([this] {
    SetAlpha(1);
    ao.SetAllowActivation(true);
    if (LoadingView* view = LoadingView::Instance()) view->OnLoadDone();
  });
}

void LoadingScreen::SetAlpha(float value) {
  alpha = value;
  if (LoadingView* view = LoadingView::Instance()) view->SetPercent(value);
}

}  // namespace qm

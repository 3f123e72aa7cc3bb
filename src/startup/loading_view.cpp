/*
 * Drives the progress bar and then the closing animation. SetPercent fills the bar; OnLoadDone
 * starts a chain of timed sequences that moves the car to the centre, then off to the right, and
 * finally hides the view and asks for the banners.
 */
#include "startup/loading_view.h"

#include <algorithm>

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "platform/tween.h"

namespace qm {

void LoadingView::Start() {
  if (Image* bar = _loadingProcessImg.get()) bar->fillAmount = 0;
}

void LoadingView::OnDisable() {
  // The tyres keep spinning: only the bar's and the car's own animations stop.
  if (Image* bar = _loadingProcessImg.get()) tween::KillTweensOf(*bar);
  if (GameObject* car = _carRecTrans.get()) tween::KillTweensOf(*car);
}

void LoadingView::SetPercent(float percent) {
  if (Image* bar = _loadingProcessImg.get()) bar->fillAmount = std::clamp(percent, 0.0f, 1.0f);
}

void LoadingView::OnLoadDone() { StartSequence(CarRunPassThrough()); }

Sequence LoadingView::CarRunPassThrough() {
  GameObject* car = _carRecTrans.get();
  if (car) car->transform().SetLocalPosition({-350, -20, 0});
  // Each loop adds another -180 degrees in 0.3 s, so a tyre makes a full turn every 0.6 s with no
  // end of its own.
  for (const Ref<GameObject>& tireRef : _carTires)
    if (GameObject* tire = tireRef.get())
      tween::RotateLocal(*tire, -180, 0.3f).SetLoops(-1, tween::LoopType::Incremental);
  co_await EndOfFrame();
  if (car) {
    tween::MoveLocalX(*car, 35, 0.7f).SetEase(tween::Ease::OutCubic).OnComplete([this] {
      if (TrailRenderer* trail = _carTrail.get()) trail->time = 0.7f;
    });
  }
  // Matches the 0.7 s move above; change both together, along with kClosingSeconds.
  co_await WaitSeconds(0.7);
  // Looks the car up again, since it may have gone during the wait.
  if ((car = _carRecTrans.get())) {
    tween::MoveLocalX(*car, 600, 0.5f).SetEase(tween::Ease::InCubic).OnComplete([this] {
      if (TrailRenderer* trail = _carTrail.get()) trail->time = 0.2f;
    });
  }
  co_await WaitSeconds(0.5);
  StartSequence(DoneLoading(0.55f));
}

Sequence LoadingView::DoneLoading(float time) {
  co_await WaitSeconds(time);
  _isDoneLoading = true;
  gameObject().SetActive(false);
  if (MediationManager* ads = MediationManager::Instance()) ads->ShowBanner(true);
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
}

}  // namespace qm

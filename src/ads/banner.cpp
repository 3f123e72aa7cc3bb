/*
 * Runs the mediation banner from its notices. InitializeBannerAds subscribes first, then loads a
 * banner and hides it; ShowBanner later switches its visibility. A failed load raises
 * _retryAttempt and starts LoadAfter, which loads again after the wait, and a successful load sets
 * the count back to zero.
 */
#include "ads/banner.h"

#include "ads/mediation_manager.h"
#include "ads/retry_delay.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"

namespace qm::TidewellSDK {

void Banner::InitializeBannerAds() {
  Ref<Banner> self(this);
  // Wraps a member function as a listener callback that does nothing once the component is gone.
  // The generic arguments let one wrapper serve both the AdInfo and the error-text handlers.
  auto with = [self](auto fn) {
    return [self, fn](auto&&... args) {
      if (Banner* me = self.get()) (me->*fn)(args...);
    };
  };
  services::BannerListener listener;
  listener.onLoaded = with(&Banner::BannerOnAdLoadedEvent);
  listener.onLoadFailed = with(&Banner::BannerOnAdLoadFailedEvent);
  listener.onClicked = with(&Banner::BannerOnAdClickedEvent);
  listener.onScreenPresented = with(&Banner::BannerOnAdScreenPresentedEvent);
  listener.onScreenDismissed = with(&Banner::BannerOnAdScreenDismissedEvent);
  listener.onLeftApplication = with(&Banner::BannerOnAdLeftApplicationEvent);
  services::MediationService().SetBannerListener(std::move(listener));
  TW_Utils::Log("Initialize BannerAds");
  // Must be set before ShowBanner(false) below, which would otherwise return early and leave the
  // banner unhidden.
  _isInit = true;
  LoadBanner();
  ShowBanner(false);
}

void Banner::LoadBanner(services::BannerSize size) {
  MediationManager* ads = MediationManager::Instance();
  services::MediationService().LoadBanner(
      size, ads ? ads->BANNER_POSITION() : services::BannerPosition::Bottom);
}

void Banner::ShowBanner(bool isEnable) {
  if (!_isInit) return;
  // The master switch gates only showing; a request to hide always goes through once initialised.
  if (isEnable && TW_Data::GetBoolData("hien_qc"))
    services::MediationService().DisplayBanner();
  else
    services::MediationService().HideBanner();
}

void Banner::ReloadBanner() {
  services::MediationService().HideBanner();
  LoadBanner(services::BannerSize::Smart);
}

void Banner::ReloadMrec() {
  services::MediationService().HideBanner();
  LoadBanner(services::BannerSize::Rectangle);
}

Sequence Banner::LoadAfter(double seconds) {
  co_await WaitSeconds(seconds);
  LoadBanner();
}

void Banner::BannerOnAdLoadedEvent(const services::AdInfo& info) {
  // After a success the next failure starts again at the shortest wait.
  _retryAttempt = 0;
  TW_Utils::Log("BannerOnAdLoadedEvent: ad network " + info.adNetwork);
}

void Banner::BannerOnAdLoadFailedEvent(const std::string& error) {
  // Counted before the delay is worked out, so the first failure passes 1 and waits 2 seconds, and
  // the second passes 2 and waits 4.
  ++_retryAttempt;
  StartSequence(LoadAfter(RetryDelaySeconds(_retryAttempt)));
  TW_Utils::Log("BannerOnAdLoadFailedEvent: " + error);
}

void Banner::BannerOnAdClickedEvent(const services::AdInfo& info) {
  if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
  TW_Utils::Log("BannerOnAdClickedEvent: ad network " + info.adNetwork);
}

void Banner::BannerOnAdScreenPresentedEvent(const services::AdInfo& info) {
  TW_Utils::Log("BannerOnAdScreenPresentedEvent: ad network " + info.adNetwork);
}

void Banner::BannerOnAdScreenDismissedEvent(const services::AdInfo& info) {
  TW_Utils::Log("BannerOnAdScreenDismissedEvent: ad network " + info.adNetwork);
}

void Banner::BannerOnAdLeftApplicationEvent(const services::AdInfo& info) {
  if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
  TW_Utils::Log("BannerOnAdLeftApplicationEvent: ad network " + info.adNetwork);
}

}  // namespace qm::TidewellSDK

/*
 * Carries a rewarded advert from the request to the caller's answer. ShowRewarded stores the
 * callback and either starts the advert or answers false at once; the network's notices answer
 * later through the same stored callback. A false answer leaves it in place and a true one removes
 * it, which is how both orders of reward and close are handled. InitializeRewardedAds has to run
 * first, because a request made before it is dropped.
 */
#include "ads/rewarded.h"

#include "ads/mediation_manager.h"
#include "ads/sdk_manager.h"
#include "ads/tw_config.h"
#include "ads/tw_utils.h"
#include "ui/ui_manager.h"

namespace qm::TidewellSDK {
namespace {

void ToggleIsShowingAds(bool value) {
  if (MediationManager* ads = MediationManager::Instance()) ads->ToggleIsShowingAds(value);
}

}  // namespace

void Rewarded::InitializeRewardedAds() {
  Ref<Rewarded> self(this);
  // Wraps a member function as a listener callback: the notice's arguments are passed on, and the
  // call is skipped once self.get() gives null.
  auto with = [self](auto fn) {
    return [self, fn](auto&&... args) {
      if (Rewarded* me = self.get()) (me->*fn)(args...);
    };
  };
  services::RewardedListener listener;
  listener.onOpened = with(&Rewarded::RewardedVideoOnAdOpenedEvent);
  listener.onClosed = with(&Rewarded::RewardedVideoOnAdClosedEvent);
  listener.onAvailable = with(&Rewarded::RewardedVideoOnAdAvailable);
  listener.onUnavailable = with(&Rewarded::RewardedVideoOnAdUnavailable);
  listener.onShowFailed = with(&Rewarded::RewardedVideoOnAdShowFailedEvent);
  listener.onRewarded = with(&Rewarded::RewardedVideoOnAdRewardedEvent);
  listener.onClicked = with(&Rewarded::RewardedVideoOnAdClickedEvent);
  services::MediationService().SetRewardedListener(std::move(listener));
  TW_Utils::Log("Initialize RewardedAds");
  _isInit = true;
}

void Rewarded::ShowRewarded(std::function<void(bool)> callBack) {
  if (!_isInit) return;
  // Replaces any callback still waiting from an earlier request, which then gets no further
  // answer.
  _callBack = std::move(callBack);
  // Sent for each request after initialisation, before availability is known, so it also counts
  // requests that end in the toast.
  SDKManager::PushAFEvent(TW_Config::AF_REWARD_ELIGIBLE);
  if (services::MediationService().IsRewardedAvailable()) {
    // Raised before the show call, so the state is already set if the network reports back during
    // it; the closed and show-failed handlers lower it.
    ToggleIsShowingAds(true);
    services::MediationService().ShowRewarded();
    return;
  }
  TW_Utils::Log("Rewarded Ad not ready");
  if (UIManager* ui = UIManager::Instance()) ui->ShowToast("No Ads Available!");
  CallBackKeeping(false);
}

// Used for answers that may not be final: after a false on close, a late reward still finds the
// callback here. An empty callback is skipped.
void Rewarded::CallBackKeeping(bool success) {
  // A copy runs: the caller may ask for another advert from inside it.
  if (std::function<void(bool)> callBack = _callBack) callBack(success);
}

void Rewarded::InvokeCallBack(bool success) {
  if (!_callBack) return;
  // Taken out before the call: the caller may ask for another advert from inside it.
  std::function<void(bool)> callBack = _callBack;
  // Clearing after the call would erase the callback of a new request made from inside it.
  // Clearing at all keeps the later close from adding a false to a reward already given.
  if (success) _callBack = nullptr;
  callBack(success);
}

void Rewarded::RewardedVideoOnAdOpenedEvent(const services::AdInfo& info) {
  TW_Utils::Log("RewardedVideoOnAdOpenedEvent: ad network " + info.adNetwork);
  SDKManager::PushAFEvent(TW_Config::AF_REWARD_DISPLAYED);
}

void Rewarded::RewardedVideoOnAdClosedEvent(const services::AdInfo& info) {
  // When the reward came first, _callBack is already empty and this does nothing. When the close
  // comes first, the caller hears false now and true once the reward notice arrives.
  CallBackKeeping(false);
  ToggleIsShowingAds(false);
  TW_Utils::Log("RewardedVideoOnAdClosedEvent: ad network " + info.adNetwork);
}

void Rewarded::RewardedVideoOnAdAvailable(const services::AdInfo& info) {
  TW_Utils::Log("RewardedVideoOnAdAvailable: ad network " + info.adNetwork);
  SDKManager::PushAFEvent(TW_Config::AF_REWARD_API_CALLED);
}

void Rewarded::RewardedVideoOnAdUnavailable() { TW_Utils::Log("RewardedVideoOnAdUnavailable"); }

void Rewarded::RewardedVideoOnAdShowFailedEvent(const std::string& error,
                                                const services::AdInfo& info) {
  // The show ended without an advert, so the caller is answered here; the callback stays stored
  // until a reward or the next request.
  CallBackKeeping(false);
  ToggleIsShowingAds(false);
  TW_Utils::Log("RewardedVideoOnAdShowFailedEvent: " + error + ", ad network " + info.adNetwork);
}

void Rewarded::RewardedVideoOnAdRewardedEvent(const std::string& placement,
                                              const services::AdInfo& info) {
  TW_Utils::Log("On Reward Received");
  InvokeCallBack(true);
  TW_Utils::Log("RewardedVideoOnAdRewardedEvent: placement " + placement + ", ad network " +
                info.adNetwork);
}

void Rewarded::RewardedVideoOnAdClickedEvent(const std::string& placement,
                                             const services::AdInfo& info) {
  TW_Utils::Log("RewardedVideoOnAdClickedEvent: placement " + placement + ", ad network " +
                info.adNetwork);
}

}  // namespace qm::TidewellSDK

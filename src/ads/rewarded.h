#pragma once
// Rewarded adverts: the network keeps one loaded by itself; a request shows it and the caller
// hears true once the reward is earned, false when none is available (with the "No Ads
// Available!" toast), when the advert closes and when showing fails. A watched advert gives
// true then nothing (reward reported before the close) or false then true (close first).
#include <functional>
#include <string>

#include "platform/mediation.h"
#include "platform/scene.h"

namespace qm::TidewellSDK {

class Rewarded : public Component {
 public:
  std::string TypeName() const override { return "Rewarded"; }

  std::function<void(bool)> _callBack;
  bool _isInit = false;

  /// Subscribes to the network's rewarded notices; the network loads by itself.
  void InitializeRewardedAds();
  /// No answer at all before initialisation.
  void ShowRewarded(std::function<void(bool)> callBack);

  void RewardedVideoOnAdOpenedEvent(const services::AdInfo& info);
  void RewardedVideoOnAdClosedEvent(const services::AdInfo& info);
  void RewardedVideoOnAdAvailable(const services::AdInfo& info);
  void RewardedVideoOnAdUnavailable();
  void RewardedVideoOnAdShowFailedEvent(const std::string& error, const services::AdInfo& info);
  void RewardedVideoOnAdRewardedEvent(const std::string& placement, const services::AdInfo& info);
  void RewardedVideoOnAdClickedEvent(const std::string& placement, const services::AdInfo& info);

 private:
  /// Calls the waiting callback; only a granted reward clears it.
  void InvokeCallBack(bool success);
  /// Calls the waiting callback and keeps it.
  void CallBackKeeping(bool success);
};

}  // namespace qm::TidewellSDK

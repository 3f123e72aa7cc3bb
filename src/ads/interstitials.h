#pragma once
// Interstitial adverts between levels, rationed by the remote interval "ads_interval" (scaled
// seconds since the last one closed) and the remote level floor "ads_local_show"; a resume
// request skips both rules. Reports its funnel to the attribution service, freezes game time
// while its advert is up and answers the caller once: true after the close, false when a rule
// refuses, nothing is loaded or the show fails.
#include <functional>
#include <string>

#include "platform/mediation.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace qm::TidewellSDK {

class Interstitials : public Component {
 public:
  std::string TypeName() const override { return "Interstitials"; }

  int _retryAttempt = 0;
  float _timeInter = 0;
  std::function<void(bool)> _callBack;
  bool _isInit = false;

  void Update() override;

  /// Subscribes to the network's interstitial notices and starts the first load.
  void InitializeInterstitialAds();
  /// targetLevel < 0: the player's current level. No answer at all before initialisation or
  /// with the advert test switch on.
  void ShowInterstitial(bool isResume, int targetLevel, std::function<void(bool)> callBack);
  void LoadInterstitial();

  void InterstitialOnAdReadyEvent(const services::AdInfo& info);
  void InterstitialOnAdLoadFailed(const std::string& error);
  void InterstitialOnAdOpenedEvent(const services::AdInfo& info);
  void InterstitialOnAdClickedEvent(const services::AdInfo& info);
  void InterstitialOnAdShowSucceededEvent(const services::AdInfo& info);
  void InterstitialOnAdShowFailedEvent(const std::string& error, const services::AdInfo& info);
  void InterstitialOnAdClosedEvent(const services::AdInfo& info);

 private:
  void InvokeCallBack(bool success);
  Sequence LoadAfter(double seconds);
};

}  // namespace qm::TidewellSDK

#pragma once
// The advert facade the game calls. It applies its own gates (a first line drawn, the advert
// test switch, the remote master switch "hien_qc"); the formats and the desktop stand-in
// network come later, so for now requests are recorded and a rewarded request that passes
// the gates is answered by `rewardedAnswer`: at once with a reward (the default), at once with none
// (the "No Ads Available!" toast, as when no advert is loaded), or held until
// ResolveRewarded. The advert test switch always rewards at once.
#include <functional>
#include <string>
#include <vector>

#include "ads/sdk_manager.h"
#include "core/singleton.h"

namespace qm {

class MediationManager : public TW_Singleton<MediationManager> {
 public:
  std::string TypeName() const override { return "MediationManager"; }
  struct InterstitialRequest {
    bool isResume;
    int targetLevel;
    /// Why the facade refused it ("" when it passed to the interstitial rules).
    std::string refusal;
  };
  std::vector<InterstitialRequest> interstitialRequests;
  std::vector<bool> bannerRequests;
  int rewardedRequests = 0;
  enum class RewardedAnswer { Reward, NoAdvert, Wait };
  RewardedAnswer rewardedAnswer = RewardedAnswer::Reward;
  /// What the network says when asked whether a rewarded video is loaded.
  bool IsRewardedAvailable() const { return rewardedAnswer != RewardedAnswer::NoAdvert; }
  /// The mediation network has been started (consent allowed it).
  bool IsInit = false;

  void ShowInterstitials(bool isResume, int targetLevel, std::function<void()> onDone);
  void ShowRewarded(std::function<void(bool ok)> onDone);
  void ShowBanner(bool show) { bannerRequests.push_back(show); }

  /// Answers the waiting rewarded request; returns false when none waits.
  bool ResolveRewarded(bool ok);
  bool hasPendingRewarded() const { return static_cast<bool>(pendingRewarded_); }

 private:
  std::function<void(bool)> pendingRewarded_;
};

/// The collapsible banner of the mobile-ads network.
class AdMobBanner : public TW_Singleton<AdMobBanner> {
 public:
  std::string TypeName() const override { return "AdMobBanner"; }
  int reloads = 0;
  void ReloadBanner() { ++reloads; }
};

using TidewellSDK::SDKManager;

}  // namespace qm

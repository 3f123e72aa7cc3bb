#pragma once
// The advert facade the game calls. It applies its own gates (a first line drawn, the advert
// test switch, the remote master switch "hien_qc"); the formats and the desktop stand-in
// network come later, so for now requests are recorded and a rewarded request that passes
// the gates is answered by `rewardedAnswer`: at once with a reward (the default), at once with none
// (the "No Ads Available!" toast, as when no advert is loaded), or held until
// ResolveRewarded. The advert test switch always rewards at once.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ads/sdk_manager.h"
#include "core/singleton.h"
#include "platform/analytics.h"
#include "platform/mediation.h"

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

  void Awake() override;

  /// The mediation network's notice of a paid impression; arrives on the network's own
  /// thread. Sends "ad_impression" (queued until analytics is ready) and the revenue report.
  void ImpressionDataReadyEvent(const services::Impression& impression);
  /// Sends one impression's parameters now, or queues them until analytics is ready.
  void LogAdImpression(std::vector<services::EventParameter> parameters);
  void LogAdRevenue(const std::string& adsNetwork, const std::string& networkType, double revenue,
                    const std::string& currency,
                    const std::map<std::string, std::string>& dictionary);
  /// Analytics has just become ready: the queued impressions go out in order.
  void OnFirebaseInitSuccess();
  size_t queuedImpressions() const;

  /// Answers the waiting rewarded request; returns false when none waits.
  bool ResolveRewarded(bool ok);
  bool hasPendingRewarded() const { return static_cast<bool>(pendingRewarded_); }

 private:
  void SendQueuedImpressionsLocked();

  std::function<void(bool)> pendingRewarded_;
  // The impression queue is the one thing shared with the network's thread.
  mutable std::mutex _impressionLock;
  std::vector<std::vector<services::EventParameter>> _listTempImpressionData;
};

using TidewellSDK::SDKManager;

}  // namespace qm

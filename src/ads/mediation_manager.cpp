#include "ads/mediation_manager.h"

#include "core/config.h"
#include "ui/ui_manager.h"

namespace qm {

void MediationManager::ShowInterstitials(bool isResume, int targetLevel,
                                         std::function<void()> onDone) {
  interstitialRequests.push_back({isResume, targetLevel});
  if (onDone) onDone();
}

void MediationManager::ShowRewarded(std::function<void(bool ok)> onDone) {
  ++rewardedRequests;
  if (CONFIG::IS_HACK_ADS) {
    if (onDone) onDone(true);
    return;
  }
  switch (rewardedAnswer) {
    case RewardedAnswer::Reward:
      if (onDone) onDone(true);
      return;
    case RewardedAnswer::NoAdvert:
      if (UIManager* ui = UIManager::Instance()) ui->ShowToast("No Ads Available!");
      if (onDone) onDone(false);
      return;
    case RewardedAnswer::Wait:
      pendingRewarded_ = std::move(onDone);
      return;
  }
}

bool MediationManager::ResolveRewarded(bool ok) {
  if (!pendingRewarded_) return false;
  auto done = std::move(pendingRewarded_);
  pendingRewarded_ = nullptr;
  done(ok);
  return true;
}

}  // namespace qm

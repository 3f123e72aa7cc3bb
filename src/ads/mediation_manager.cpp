#include "ads/mediation_manager.h"

#include "core/config.h"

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
  pendingRewarded_ = std::move(onDone);
}

bool MediationManager::ResolveRewarded(bool ok) {
  if (!pendingRewarded_) return false;
  auto done = std::move(pendingRewarded_);
  pendingRewarded_ = nullptr;
  done(ok);
  return true;
}

}  // namespace qm

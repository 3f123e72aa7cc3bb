#include "ads/mediation_manager.h"

#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "core/config.h"
#include "platform/store.h"
#include "ui/ui_manager.h"

namespace qm {

void MediationManager::ShowInterstitials(bool isResume, int targetLevel,
                                         std::function<void()> onDone) {
  using TidewellSDK::TW_Data;
  std::string refusal;
  if (store::GetInt("start_game", 0) == 0)
    refusal = "no line drawn yet";
  else if (CONFIG::IS_HACK_ADS)
    refusal = "the advert test switch is on";
  else if (!TW_Data::GetBoolData("hien_qc"))
    refusal = "adverts are switched off remotely";
  if (!refusal.empty()) TidewellSDK::TW_Utils::Log("Interstitial not shown: " + refusal);
  interstitialRequests.push_back({isResume, targetLevel, refusal});
  if (onDone) onDone();
}

void MediationManager::ShowRewarded(std::function<void(bool ok)> onDone) {
  ++rewardedRequests;
  if (CONFIG::IS_HACK_ADS) {
    if (onDone) onDone(true);
    return;
  }
  if (!TidewellSDK::TW_Data::GetBoolData("hien_qc")) {
    if (onDone) onDone(false);
    if (UIManager* ui = UIManager::Instance()) ui->ShowToast("No Ads Available!");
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

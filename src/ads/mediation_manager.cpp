#include "ads/mediation_manager.h"

#include "ads/firebase_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "core/config.h"
#include "platform/attribution.h"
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

void MediationManager::Awake() {
  Ref<MediationManager> self(this);
  TidewellSDK::FirebaseManager::onFirebaseInitSuccess().push_back([self] {
    if (MediationManager* me = self.get()) me->OnFirebaseInitSuccess();
  });
}

void MediationManager::ImpressionDataReadyEvent(const services::Impression& impression) {
  using services::EventParameter;
  if (!impression.revenue) return;  // nothing was paid for: no report at all
  const double revenue = *impression.revenue;
  LogAdImpression({EventParameter::Text("ad_platform", "ironSource"),
                   EventParameter::Text("ad_source", impression.adNetwork),
                   EventParameter::Text("ad_unit_name", impression.instanceName),
                   EventParameter::Text("ad_format", impression.adUnit),
                   EventParameter::Text("currency", "USD"),
                   EventParameter::Number("value", revenue)});
  LogAdRevenue(impression.adNetwork, "ironsource", revenue, "USD",
               {{"ad_unit", impression.instanceId}});
}

void MediationManager::LogAdImpression(std::vector<services::EventParameter> parameters) {
  std::lock_guard lock(_impressionLock);
  if (!TidewellSDK::FirebaseManager::IsReady()) {
    _listTempImpressionData.push_back(std::move(parameters));
    return;
  }
  // Impressions queued before readiness go first, whichever thread gets here first.
  SendQueuedImpressionsLocked();
  services::AnalyticsService().LogEvent("ad_impression", parameters);
}

void MediationManager::SendQueuedImpressionsLocked() {
  std::vector<std::vector<services::EventParameter>> queued;
  queued.swap(_listTempImpressionData);
  for (const auto& parameters : queued)
    services::AnalyticsService().LogEvent("ad_impression", parameters);
}

void MediationManager::OnFirebaseInitSuccess() {
  std::lock_guard lock(_impressionLock);
  SendQueuedImpressionsLocked();
}

size_t MediationManager::queuedImpressions() const {
  std::lock_guard lock(_impressionLock);
  return _listTempImpressionData.size();
}

void MediationManager::LogAdRevenue(const std::string& adsNetwork, const std::string& networkType,
                                    double revenue, const std::string& currency,
                                    const std::map<std::string, std::string>& dictionary) {
  services::AttributionService().LogAdRevenue(adsNetwork, networkType, revenue, currency,
                                              dictionary);
  std::string map = "{";
  for (const auto& [key, value] : dictionary)
    map += (map.size() > 1 ? ", " : "") + key + ": " + value;
  map += "}";
  TidewellSDK::TW_Utils::Log("==> Log ads revenue: NetworkName: " + adsNetwork +
                             " - NetworkType: " + networkType +
                             " - Revenue: " + std::to_string(revenue) + " - Currency: " + currency +
                             " - Dictionary: " + map);
}

bool MediationManager::ResolveRewarded(bool ok) {
  if (!pendingRewarded_) return false;
  auto done = std::move(pendingRewarded_);
  pendingRewarded_ = nullptr;
  done(ok);
  return true;
}

}  // namespace qm

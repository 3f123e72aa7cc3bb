/*
 * Hands out the services of the current runtime. The set is looked up at every call, and without a
 * runtime, a set or the member asked for, the getter returns the shared silent service instead.
 * Callers therefore get a usable reference at any time and need no null check.
 */
#include "services/service_set.h"

#include "engine/core/runtime.h"
#include "services/silent_services.h"

namespace qm::services {
namespace {

ServiceSet* Installed() {
  if (!Runtime::Exists()) return nullptr;
  return Runtime::Get().Service<ServiceSet>();
}

}  // namespace

// Ownership of the services passes to the runtime, which must already exist: unlike the getters,
// this does not check for one.
void Install(ServiceSet set) {
  Runtime::Get().AddService<ServiceSet>(std::make_unique<ServiceSet>(std::move(set)));
}

Analytics& AnalyticsService() {
  ServiceSet* set = Installed();
  return set && set->analytics ? *set->analytics : SilentAnalytics();
}

RemoteConfig& RemoteConfigService() {
  ServiceSet* set = Installed();
  return set && set->remoteConfig ? *set->remoteConfig : SilentRemoteConfig();
}

Attribution& AttributionService() {
  ServiceSet* set = Installed();
  return set && set->attribution ? *set->attribution : SilentAttribution();
}

Mediation& MediationService() {
  ServiceSet* set = Installed();
  return set && set->mediation ? *set->mediation : SilentMediation();
}

MobileAds& MobileAdsService() {
  ServiceSet* set = Installed();
  return set && set->mobileAds ? *set->mobileAds : SilentMobileAds();
}

Consent& ConsentService() {
  ServiceSet* set = Installed();
  return set && set->consent ? *set->consent : SilentConsent();
}

const ServiceSettings& InstalledSettings() {
  // Static because the function returns a reference, which must outlive the call.
  static const ServiceSettings defaults;
  ServiceSet* set = Installed();
  return set ? set->settings : defaults;
}

}  // namespace qm::services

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

}  // namespace qm::services

#pragma once
// Services that accept every call and keep nothing: what a run without services talks to,
// and the "no-op" choice for tests that must not write files.
#include <memory>

#include "services/service_set.h"

namespace qm::services {

ServiceSet MakeSilentServices();
Analytics& SilentAnalytics();
RemoteConfig& SilentRemoteConfig();
Attribution& SilentAttribution();
Mediation& SilentMediation();
MobileAds& SilentMobileAds();
Consent& SilentConsent();

}  // namespace qm::services

#pragma once
// The outside services of one run, registered with the runtime. A run without them (most
// engine tests) gets silent services that accept every call and keep nothing.
#include <memory>

#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/consent.h"
#include "platform/mediation.h"
#include "platform/mobile_ads.h"
#include "services/service_settings.h"

namespace qm::services {

struct ServiceSet {
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<RemoteConfig> remoteConfig;
  std::unique_ptr<Attribution> attribution;
  std::unique_ptr<Mediation> mediation;
  std::unique_ptr<MobileAds> mobileAds;
  std::unique_ptr<Consent> consent;
  ServiceSettings settings;
};

/// The settings the installed services were made with (the defaults when none are).
const ServiceSettings& InstalledSettings();

/// Registers the services with the current runtime; a missing member stays silent.
void Install(ServiceSet set);

}  // namespace qm::services

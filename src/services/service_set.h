#pragma once
// The outside services of one run, registered with the runtime. A run without them (most
// engine tests) gets silent services that accept every call and keep nothing.
#include <memory>

#include "platform/analytics.h"
#include "platform/attribution.h"

namespace qm::services {

struct ServiceSet {
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<RemoteConfig> remoteConfig;
  std::unique_ptr<Attribution> attribution;
};

/// Registers the services with the current runtime; a missing member stays silent.
void Install(ServiceSet set);

}  // namespace qm::services

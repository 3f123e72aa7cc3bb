#pragma once
// The desktop stand-ins of the outside services:
//   analytics    -> <data folder>/analytics.jsonl (time, name, parameters a line)
//   attribution  -> <data folder>/attribution.jsonl (events and ad-revenue reports)
//   remote config <- a JSON object of variable name to value, read at each fetch from
//                    <data folder>/remote_config.json, else the one shipped in the assets
// How they behave is read from services.json (service_settings.h).
#include <filesystem>

#include "services/service_set.h"

namespace qm::services {

inline constexpr const char* kAnalyticsFile = "analytics.jsonl";
inline constexpr const char* kAttributionFile = "attribution.jsonl";
inline constexpr const char* kRemoteConfigFile = "remote_config.json";

struct DesktopServiceOptions {
  std::filesystem::path dataDir;
  /// The game's assets: their RemoteConfig/RemoteConfigServer.json answers the fetches of a
  /// data folder without a remote_config.json of its own.
  std::filesystem::path assetDir;
  /// Empty: the settings' source, else as above.
  std::filesystem::path remoteConfigFile;
  /// The command line's say over services.json (see service_settings.h).
  ServiceOverrides overrides;
};

ServiceSet MakeDesktopServices(const DesktopServiceOptions& options);

}  // namespace qm::services

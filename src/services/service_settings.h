#pragma once
// How the desktop stand-ins of the outside services behave: fill rates and latencies of the
// advert networks, the consent outcome, where remote configuration comes from. The shipped
// defaults are assets/Services/services.json; a services.json in the data folder overrides
// any of its fields, and the command line overrides both.
#include <filesystem>
#include <optional>
#include <string>

namespace qm::services {

inline constexpr const char* kServiceSettingsFile = "services.json";

/// One advert network's stand-in.
struct AdNetworkSettings {
  double fillRate = 1.0;        // share of loads that succeed, 0..1
  double latencySeconds = 0.5;  // from a load request to its answer
};

/// The mediation network's stand-in: its loads, its house adverts and what it pays.
struct MediationSettings : AdNetworkSettings {
  std::string appKey;                  // the application key the game starts the network with
  unsigned seed = 1;                   // seeds the fill draws and the paid amounts
  double interstitialSeconds = 3;      // an interstitial's countdown before it can be closed
  double rewardedSeconds = 5;          // a rewarded advert's countdown before it pays its reward
  bool rewardBeforeClose = true;       // order of the reward and close notices of a watched one
  double revenuePerImpression = 0.01;  // US dollars, varied by up to half either way
};

/// What the consent stand-in answers.
enum class ConsentOutcome { Required, NotRequired, Error, NoForm };

struct ServiceSettings {
  bool adsEnabled = true;       // false (--no-ads): no advert network loads anything
  MediationSettings mediation;  // interstitial, rewarded and banner adverts
  AdNetworkSettings mobileAds;  // collapsible banner, medium rectangle, app-open adverts
  ConsentOutcome consent = ConsentOutcome::NotRequired;
  /// The consent service's "debug geography": "disabled", "eea" or "not-eea".
  std::string debugGeography = "disabled";
  /// From a consent request to its answer (real time).
  double consentLatencySeconds = 0;
  /// A JSON file or an http(s) URL; empty: remote_config.json in the data folder, else the
  /// shipped answer.
  std::string remoteConfig;
  /// Longest wait for a remote-config server (connecting, and each part of its answer).
  double remoteConfigTimeoutSeconds = 0.5;
};

/// The command line's say over the settings; an empty member leaves the files' value.
struct ServiceOverrides {
  std::optional<double> adsFill;
  std::optional<double> adsLatency;
  std::optional<ConsentOutcome> consent;
  std::optional<std::string> remoteConfig;
  bool noAds = false;
};

/// Reads the shipped defaults, then the data folder's file, then applies the overrides. A
/// missing file is fine; an unreadable file or a field of the wrong type or range is logged
/// with the file and field and leaves the value before it.
ServiceSettings LoadServiceSettings(const std::filesystem::path& assetDir,
                                    const std::filesystem::path& dataDir,
                                    const ServiceOverrides& overrides);

/// "required", "not-required", "error", "no-form".
std::optional<ConsentOutcome> ParseConsentOutcome(const std::string& text);
const char* ConsentOutcomeName(ConsentOutcome outcome);

/// The command line's overrides for this process (set once by main before any runtime).
void SetCommandLineOverrides(ServiceOverrides overrides);
const ServiceOverrides& CommandLineOverrides();

}  // namespace qm::services

/*
 * Assembles the set of services the desktop runs with. Settings are loaded first and steer the
 * parts built after them; analytics and attribution only append records to JSONL files in the data
 * folder. Remote config gets one of two implementations, picked once here by where its values come
 * from.
 */
#include "services/desktop_services.h"

#include "platform/log.h"
#include "services/desktop_consent.h"
#include "services/desktop_mediation.h"
#include "services/desktop_mobile_ads.h"
#include "services/file_remote_config.h"
#include "services/http_remote_config.h"
#include "services/jsonl_file.h"

namespace qm::services {
namespace {

// Each event becomes one record whose parameters keep their order. Numbers stay JSON numbers, and
// a repeated parameter name keeps its first position but takes the last value.
class FileAnalytics : public Analytics {
 public:
  explicit FileAnalytics(std::filesystem::path file) : out_(std::move(file)) {}
  void LogEvent(const std::string& name, const std::vector<EventParameter>& params) override {
    // Starts as an object so that an event without parameters is recorded as {} and not as null.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const EventParameter& param : params) {
      if (param.isNumber)
        p[param.name] = param.number;
      else
        p[param.name] = param.text;
    }
    out_.Append(name, std::move(p));
  }
  void SetSessionTimeout(double) override {}

 private:
  JsonlFile out_;
};

class FileAttribution : public Attribution {
 public:
  explicit FileAttribution(std::filesystem::path file) : out_(std::move(file)) {}
  // Only logs where events would go; the host does not change where they are written.
  void SetHost(const std::string& prefix, const std::string& host) override {
    log::Debug("attribution: events go to " + prefix + host + " (recorded in " +
               out_.path().string() + " on the desktop)");
  }
  void SendEvent(const std::string& name,
                 const std::map<std::string, std::string>& values) override {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) p[key] = value;
    out_.Append(name, std::move(p));
  }
  void StartAdRevenue() override {}
  void LogAdRevenue(const std::string& network, const std::string& networkType, double revenue,
                    const std::string& currency,
                    const std::map<std::string, std::string>& extra) override {
    nlohmann::ordered_json p;
    p["network"] = network;
    p["network_type"] = networkType;
    p["revenue"] = revenue;
    p["currency"] = currency;
    // Extra entries go in last, so one named like a fixed field, such as "currency", replaces that
    // field's value.
    for (const auto& [key, value] : extra) p[key] = value;
    out_.Append("ad_revenue", std::move(p));
  }

 private:
  JsonlFile out_;
};

}  // namespace

ServiceSet MakeDesktopServices(const DesktopServiceOptions& options) {
  ServiceSet set;
  // Must come first: mediation, consent, mobile ads and the remote config choice below all read
  // these settings.
  set.settings = LoadServiceSettings(options.assetDir, options.dataDir, options.overrides);
  set.analytics = std::make_unique<FileAnalytics>(options.dataDir / kAnalyticsFile);
  set.attribution = std::make_unique<FileAttribution>(options.dataDir / kAttributionFile);
  set.mediation =
      std::make_unique<DesktopMediation>(set.settings.mediation, set.settings.adsEnabled);
  set.consent = MakeDesktopConsent(set.settings, options.dataDir);
  set.mobileAds =
      std::make_unique<DesktopMobileAds>(set.settings.mobileAds, set.settings.adsEnabled);
  // The first match wins: an explicit file, then a settings value containing "://", then a
  // settings value taken as a file path, then the data folder's file with the shipped one as
  // fallback. Without an asset folder the fallback is an empty path, which FileRemoteConfig treats
  // as none.
  if (!options.remoteConfigFile.empty())
    set.remoteConfig = std::make_unique<FileRemoteConfig>(options.remoteConfigFile);
  else if (IsUrlSource(set.settings.remoteConfig))
    set.remoteConfig = std::make_unique<HttpRemoteConfig>(HttpRemoteConfig::Options{
        set.settings.remoteConfig, set.settings.remoteConfigTimeoutSeconds});
  else if (!set.settings.remoteConfig.empty())
    set.remoteConfig = std::make_unique<FileRemoteConfig>(set.settings.remoteConfig);
  else
    set.remoteConfig = std::make_unique<FileRemoteConfig>(
        options.dataDir / kRemoteConfigFile,
        options.assetDir.empty() ? std::filesystem::path()
                                 : options.assetDir / "RemoteConfig" / "RemoteConfigServer.json");
  return set;
}

}  // namespace qm::services

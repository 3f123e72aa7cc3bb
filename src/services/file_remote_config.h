#pragma once
// Remote configuration read from a JSON file: each fetch reads the file again, as a fetch
// with no cache would ask the server. A missing or malformed file is a failed fetch.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/analytics.h"

namespace qm::services {

class FileRemoteConfig : public RemoteConfig {
 public:
  /// Each fetch reads `file`, or `fallback` while `file` does not exist.
  explicit FileRemoteConfig(std::filesystem::path file, std::filesystem::path fallback = {})
      : file_(std::move(file)), fallback_(std::move(fallback)) {}

  void SetDefaults(const std::map<std::string, double>& defaults) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(bool ok)> done) override;
  void Activate(std::function<void()> done) override;
  FetchStatus LastFetchStatus() const override { return status_; }
  FetchFailureReason LastFailureReason() const override { return reason_; }
  std::string LastFetchTime() const override { return lastFetchTime_; }
  std::string ThrottledEndTime() const override { return {}; }
  double GetDouble(const std::string& key) const override;
  bool GetBool(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;

 private:
  const nlohmann::json* Active(const std::string& key) const;

  std::filesystem::path file_;
  std::filesystem::path fallback_;
  nlohmann::json fetched_ = nlohmann::json::object();
  bool hasFetched_ = false;
  nlohmann::json active_ = nlohmann::json::object();
  std::map<std::string, double> defaults_;
  FetchStatus status_ = FetchStatus::Pending;
  FetchFailureReason reason_ = FetchFailureReason::None;
  std::string lastFetchTime_;
};

}  // namespace qm::services

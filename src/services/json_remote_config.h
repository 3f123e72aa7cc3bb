#pragma once
// What every remote-configuration source of the desktop shares: the fetched and the active
// JSON object of variable name to value, the in-app defaults, the last fetch's status, and
// reading a value as each type. A source only says how a fetch ends.
#include <nlohmann/json.hpp>

#include "platform/analytics.h"

namespace qm::services {

class JsonRemoteConfig : public RemoteConfig {
 public:
  void SetDefaults(const std::map<std::string, double>& defaults) override;
  void Activate(std::function<void()> done) override;
  FetchStatus LastFetchStatus() const override { return status_; }
  FetchFailureReason LastFailureReason() const override { return reason_; }
  std::string LastFetchTime() const override { return lastFetchTime_; }
  std::string ThrottledEndTime() const override { return throttledEndTime_; }
  double GetDouble(const std::string& key) const override;
  bool GetBool(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;

 protected:
  /// A fetch brought `values` (an object); they are reported after the next activation.
  void FetchSucceeded(nlohmann::json values);
  /// A fetch failed; the fetched and active values stay as they were.
  void FetchFailed(FetchFailureReason reason, std::string throttledEndTime = {});
  void FetchStarted() { status_ = FetchStatus::Pending; }

 private:
  const nlohmann::json* Active(const std::string& key) const;

  nlohmann::json fetched_ = nlohmann::json::object();
  bool hasFetched_ = false;
  nlohmann::json active_ = nlohmann::json::object();
  std::map<std::string, double> defaults_;
  FetchStatus status_ = FetchStatus::Pending;
  FetchFailureReason reason_ = FetchFailureReason::None;
  std::string lastFetchTime_;
  std::string throttledEndTime_;
};

/// `s` with ASCII letters in lower case (remote values and URL schemes compare so).
std::string LowerAscii(std::string s);

}  // namespace qm::services

#include "services/silent_services.h"

namespace qm::services {
namespace {

class SilentAnalyticsImpl : public Analytics {
 public:
  void LogEvent(const std::string&, const std::vector<EventParameter>&) override {}
  void SetSessionTimeout(double) override {}
};

// Never reaches a server: every fetch fails, every key reads as never received.
class SilentRemoteConfigImpl : public RemoteConfig {
 public:
  void SetDefaults(const std::map<std::string, double>&) override {}
  void Fetch(double, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void Activate(std::function<void()> done) override {
    if (done) done();
  }
  FetchStatus LastFetchStatus() const override { return FetchStatus::Failure; }
  FetchFailureReason LastFailureReason() const override { return FetchFailureReason::Error; }
  std::string LastFetchTime() const override { return {}; }
  std::string ThrottledEndTime() const override { return {}; }
  double GetDouble(const std::string&) const override { return 0; }
  bool GetBool(const std::string&) const override { return false; }
  std::string GetString(const std::string&) const override { return {}; }
};

class SilentAttributionImpl : public Attribution {
 public:
  void SetHost(const std::string&, const std::string&) override {}
  void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
  void StartAdRevenue() override {}
  void LogAdRevenue(const std::string&, const std::string&, double, const std::string&,
                    const std::map<std::string, std::string>&) override {}
};

}  // namespace

ServiceSet MakeSilentServices() {
  return {std::make_unique<SilentAnalyticsImpl>(), std::make_unique<SilentRemoteConfigImpl>(),
          std::make_unique<SilentAttributionImpl>()};
}

Analytics& SilentAnalytics() {
  static SilentAnalyticsImpl silent;
  return silent;
}
RemoteConfig& SilentRemoteConfig() {
  static SilentRemoteConfigImpl silent;
  return silent;
}
Attribution& SilentAttribution() {
  static SilentAttributionImpl silent;
  return silent;
}

}  // namespace qm::services

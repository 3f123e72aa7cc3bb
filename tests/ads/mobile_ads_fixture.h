#pragma once
// A game runtime for the mobile-ads formats: remote values from a remote_config.json in the
// data folder, the desktop mobile-ads stand-in to script, real time moved in exact jumps, and
// the records the analytics and attribution services wrote.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/sdk_objects.h"
#include "engine/core/runtime.h"
#include "platform/time.h"
#include "services/desktop_mobile_ads.h"
#include "services/desktop_services.h"
#include "support/game_fixture.h"
#include "support/json_lines.h"

namespace qm::test {

class MobileAdsTest : public GameTest {
 protected:
  /// A fresh process on an empty data folder (for tables of cases).
  void Restart() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
      std::filesystem::remove_all(entry.path());
    SetUp();
  }
  /// The remote answer: the shipped values with these changed.
  void WriteRemote(const nlohmann::json& changes) {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/assets/RemoteConfig/RemoteConfigServer.json");
    nlohmann::json values = nlohmann::json::parse(in);
    for (auto it = changes.begin(); it != changes.end(); ++it) values[it.key()] = it.value();
    std::ofstream(data_.path() / services::kRemoteConfigFile) << values.dump();
  }
  /// Starts analytics and remote configuration (their first frame copies the values).
  void StartServices() {
    TidewellSDK::AddSdkManagers();
    Frames(1);
  }
  services::DesktopMobileAds& Network() {
    services::DesktopMobileAds* ads = services::DesktopMobileAdsStandIn();
    EXPECT_NE(ads, nullptr) << "the desktop mobile-ads stand-in is not installed";
    return *ads;
  }
  /// One frame that ends at this real time (seconds since the runtime started).
  void JumpTo(double realSeconds) {
    const double dt = realSeconds - time::RealNow();
    if (dt > 0) runtime_->Frame(dt);
  }
  std::vector<nlohmann::ordered_json> Records(const char* file) {
    return ReadJsonLines(data_.path() / file);
  }
  std::vector<nlohmann::ordered_json> Named(const char* file, const std::string& name) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& r : Records(file))
      if (r["name"] == name) out.push_back(r);
    return out;
  }
  static int Count(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
    return n;
  }
};

}  // namespace qm::test

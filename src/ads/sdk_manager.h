#pragma once
// Level progress and funnel events: analytics names through FirebaseManager, attribution
// events and ad-revenue reports to the attribution service.
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace qm::TidewellSDK {

class SDKManager : public TW_Singleton<SDKManager> {
 public:
  std::string TypeName() const override { return "SDKManager"; }
  void Awake() override;
  void Start() override;

  /// The level reports this run, in order, for the game's own checks.
  struct Report {
    std::string event;
    int level;
  };
  std::vector<Report> reports;

  /// Attribution event with an empty value map.
  static void PushAFEvent(const std::string& eventName);
  /// Analytics event by name (queued until the service is ready).
  static void AddTrackingEvent(const std::string& log);

  /// "start_level_" + three-digit level, for levels up to 100.
  void PushStartLevelFirebase(int level);
  /// "win_level_" + three-digit level, for levels up to 100.
  void PushWinLevelFirebase(int level);
  /// "completed_level_" + level, for levels 1 to 20.
  void PushCompletedLevelAF(int level);
  void PushAFEventAchieved(int Level);
  void LogAFInterDisplayedTime();
  void LogAFAdRevenue(const std::string& adsNetwork, const std::string& networkType, double revenue,
                      const std::string& currency,
                      const std::map<std::string, std::string>& dictionary);

  /// The level as the analytics names write it: at least three digits.
  static std::string LevelSuffix(int level);

  /// Attribution endpoint host (a setting of the attribution service).
  std::string _attributionHost = "attribution.tidewell.invalid";
};

}  // namespace qm::TidewellSDK

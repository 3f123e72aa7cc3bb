/*
 * Sends progress and advert events along two routes: analytics names go to FirebaseManager,
 * attribution events and revenue go straight to the attribution service. The level methods first
 * add to the shared reports list and then apply their own limits, so the list also holds levels
 * for which nothing is sent. The static senders need no SDKManager instance.
 */
#include "ads/sdk_manager.h"

#include "ads/admob_impression.h"
#include "ads/firebase_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "platform/attribution.h"

namespace qm::TidewellSDK {
namespace {

constexpr int kMaxAnalyticsLevel = 100;
constexpr int kMaxCompletedLevel = 20;

// Writes the map in key order for the log: a=1 and b=2 give "{a: 1, b: 2}", and an empty map gives
// "{}". A length above 1 means an entry already follows the brace, so a comma is due.
std::string MapText(const std::map<std::string, std::string>& map) {
  std::string text = "{";
  for (const auto& [key, value] : map) {
    if (text.size() > 1) text += ", ";
    text += key + ": " + value;
  }
  return text + "}";
}

}  // namespace

void SDKManager::Awake() {
  // The host is handed over here, while Start() starts the revenue module.
  services::AttributionService().SetHost("", _attributionHost);
  DontDestroyOnLoad(gameObject());
}

void SDKManager::Start() {
  TW_Utils::Log("second analytics service initialised");
  services::AttributionService().StartAdRevenue();
  TW_Utils::Log("attribution ad-revenue module started");
}

void SDKManager::PushAFEvent(const std::string& eventName) {
  services::AttributionService().SendEvent(eventName, {});
  TW_Utils::Log("af_sendEvent " + eventName);
}

void SDKManager::AddTrackingEvent(const std::string& log) {
  // Without a manager the event is dropped silently.
  if (FirebaseManager* firebase = FirebaseManager::Instance()) firebase->LogEvent(log);
}

// Pads on the left: 7 becomes "007" and 42 becomes "042", while 1234 keeps its four digits. The
// padding makes event names sort in level order up to 999.
std::string SDKManager::LevelSuffix(int level) {
  std::string text = std::to_string(level);
  while (text.size() < 3) text.insert(text.begin(), '0');
  return text;
}

void SDKManager::PushStartLevelFirebase(int level) {
  // Recorded before the limit is tested, so level 101 appears in reports but sends no event.
  reports.push_back({"start_level", level});
  if (level > kMaxAnalyticsLevel) return;
  AddTrackingEvent("start_level_" + LevelSuffix(level));
}

void SDKManager::PushWinLevelFirebase(int level) {
  reports.push_back({"win_level", level});
  if (level > kMaxAnalyticsLevel) return;
  AddTrackingEvent("win_level_" + LevelSuffix(level));
}

void SDKManager::PushCompletedLevelAF(int level) {
  reports.push_back({"completed_level", level});
  // Bounded at both ends, unlike the start and win events; the number is not padded, so level 7
  // sends "completed_level_7".
  if (level < 1 || level > kMaxCompletedLevel) return;
  PushAFEvent("completed_level_" + std::to_string(level));
}

void SDKManager::PushAFEventAchieved(int Level) {
  // Carries the level as a value under one fixed event name, so it needs no upper limit;
  // PushAFEvent would send an empty map.
  services::AttributionService().SendEvent("af_achieved_level",
                                           {{"complete_level", std::to_string(Level)}});
}

void SDKManager::LogAFInterDisplayedTime() {
  // The count is stored across runs and saved before the event goes out. With nothing stored, the
  // first call saves 1 and sends "af_inters_displayed_1_times".
  const int count = TW_Data::AFInterDisplayedTime() + 1;
  TW_Data::AFInterDisplayedTime(count);
  if (count >= 1) PushAFEvent("af_inters_displayed_" + std::to_string(count) + "_times");
}

void SDKManager::LogAFAdRevenue(const std::string& adsNetwork, const std::string& networkType,
                                double revenue, const std::string& currency,
                                const std::map<std::string, std::string>& dictionary) {
  services::AttributionService().LogAdRevenue(adsNetwork, networkType, revenue, currency,
                                              dictionary);
  TW_Utils::Log("Log ads revenue: NetworkName: " + adsNetwork + " - NetworkType: " + networkType +
                " - Revenue: " + ValueText(revenue) + " - Currency: " + currency +
                " - Dictionary: " + MapText(dictionary));
}

}  // namespace qm::TidewellSDK

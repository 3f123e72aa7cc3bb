/*
 * Holds compile-time string constants, so that callers such as Rewarded share one spelling of each
 * name.
 */
#pragma once
// Names the advert layer shares: remote-config keys, attribution events and store keys.
namespace qm::TidewellSDK {

// The values leave the program as event names or serve as lookup keys, so changing one breaks the
// match with data already reported or stored.
struct TW_Config {
  static constexpr const char* FIREBASE_ADS_INTER_TIME = "ads_interval";
  static constexpr const char* FIREBASE_RESUME_ADS = "resume_ads";
  static constexpr const char* FIREBASE_RATING_POPUP = "rating_popup";
  static constexpr const char* FIREBASE_RATING_LOCATION = "rating_location";
  static constexpr const char* AF_INTER_ELIGIBLE = "af_inters_ad_eligible";
  static constexpr const char* AF_INTER_API_CALLED = "af_inters_api_called";
  static constexpr const char* AF_INTER_DISPLAYED = "af_inters_displayed";
  static constexpr const char* AF_REWARD_ELIGIBLE = "af_rewarded_ad_eligible";
  static constexpr const char* AF_REWARD_API_CALLED = "af_rewarded_api_called";
  static constexpr const char* AF_REWARD_DISPLAYED = "af_rewarded_ad_displayed";
  // tw_data.cpp writes this same store key as a literal; change both together, or the two names
  // will point at different counters.
  static constexpr const char* AF_INTER_DISPLAYED_TIMES = "af_inters_displayed_times";
  static constexpr const char* TW_MEDIATION_INTERGRATED = "TW_MEDIATION_INTERGRATED";
  static constexpr const char* TW_MEDIATION_APS_INTERGRATED = "TW_MEDIATION_APS_INTERGRATED";
  // Also repeated as a literal in tw_data.cpp. Under a new key the earlier choice is no longer
  // found and reads as enabled.
  static constexpr const char* MEDIATION_ENABLE_AD = "mediation_enable_ad";
};

}  // namespace qm::TidewellSDK

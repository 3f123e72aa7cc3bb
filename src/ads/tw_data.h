#pragma once
// Typed reads of the remote-configured values the advert layer follows, and two counters
// it keeps in the player's store.
#include <string>

namespace qm::TidewellSDK {

struct TW_Data {
  /// The stored integer of a listed variable, else its default; 0 for an unknown key.
  static int GetIntData(const std::string& key);
  /// Whether the stored integer of a listed variable is 1, else its default read as a
  /// boolean; false for an unknown key.
  static bool GetBoolData(const std::string& key);
  /// The stored text of a listed variable, else its default; "" for an unknown key.
  static std::string GetStringData(const std::string& key);

  /// Interstitials ever opened on this device.
  static int AFInterDisplayedTime();
  static void AFInterDisplayedTime(int value);
  /// Whether the mediation formats may start; absent means yes.
  static bool MediationEnableAd();
  static void MediationEnableAd(bool value);
};

}  // namespace qm::TidewellSDK

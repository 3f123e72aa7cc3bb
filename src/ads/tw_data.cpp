/*
 * Answers typed reads by first finding the variable in FirebaseManager's list and then preferring
 * the stored value over the listed default. A key that is not listed gives zero, false or empty
 * text even if the store holds a value for it. The counter and the mediation switch skip the list
 * and use the store directly, so they work without a FirebaseManager.
 */
#include "ads/tw_data.h"

#include <charconv>

#include "ads/firebase_manager.h"
#include "ads/tw_utils.h"
#include "platform/store.h"

namespace qm::TidewellSDK {
namespace {

// Null means either no manager or no such variable; both log the same warning, and callers must
// test for it.
const RemoteConfigData* Find(const std::string& key) {
  const RemoteConfigData* data = nullptr;
  if (FirebaseManager* firebase = FirebaseManager::Instance())
    data = firebase->GetRemoteConfigData(key);
  if (!data)
    TW_Utils::Log("Fetching Remote Config Data Key " + key + " not found!", LogKind::Warning);
  return data;
}

// The default text as a 32-bit integer; a text that is not one is reported and reads as 0.
int DefaultInt(const RemoteConfigData& data) {
  const std::string& s = data.DefaultValue;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text has to be used up: "12" gives 12, but "12s" stops at the s and gives 0. Empty
  // text and numbers beyond int, such as "3000000000", fail through ec.
  if (ec != std::errc() || end != s.data() + s.size()) {
    TW_Utils::Log("Remote Config default of " + data.VariableName + " is not an integer: \"" + s +
                      "\"; 0 is used",
                  LogKind::Warning);
    return 0;
  }
  return value;
}

}  // namespace

int TW_Data::GetIntData(const std::string& key) {
  const RemoteConfigData* data = Find(key);
  if (!data) return 0;
  // The default is parsed only when nothing is stored, so a malformed one logs no warning while a
  // stored value exists.
  if (!store::HasKey(data->VariableName)) return DefaultInt(*data);
  return store::GetInt(data->VariableName, 0);
}

bool TW_Data::GetBoolData(const std::string& key) {
  const RemoteConfigData* data = Find(key);
  if (!data) return false;
  // The default passes through 0 or 1 to share the stored form: "True" becomes 1 and reads as
  // true, while a stored 2 reads as false.
  const int fallback = TW_Utils::BoolToInt(TW_Utils::StringToBool(data->DefaultValue));
  return store::GetInt(data->VariableName, fallback) == 1;
}

std::string TW_Data::GetStringData(const std::string& key) {
  const RemoteConfigData* data = Find(key);
  if (!data) return {};
  return store::GetString(data->VariableName, data->DefaultValue);
}

int TW_Data::AFInterDisplayedTime() { return store::GetInt("af_inters_displayed_times", 0); }
void TW_Data::AFInterDisplayedTime(int value) { store::SetInt("af_inters_displayed_times", value); }
bool TW_Data::MediationEnableAd() { return store::GetInt("mediation_enable_ad", 1) == 1; }
void TW_Data::MediationEnableAd(bool value) {
  store::SetInt("mediation_enable_ad", TW_Utils::BoolToInt(value));
}

}  // namespace qm::TidewellSDK

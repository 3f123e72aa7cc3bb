/*
 * Remote values pass through two stages here. A successful fetch only parks its object in
 * fetched_; Activate copies it into active_, the one object the getters read, so values never
 * change between activations. A key missing from active_ is answered from the in-app defaults,
 * while a key that is present but unusable as the asked type gives 0 or false with a warning, not
 * its default.
 */
#include "services/json_remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/log.h"
#include "services/jsonl_file.h"

namespace qm::services {
namespace {

// A value the server sent that does not read as the type asked for: said once per read, so
// the log shows which variable the server got wrong.
void WrongType(const std::string& key, const nlohmann::json& value, const char* expected,
               const char* readsAs) {
  std::string shown = value.dump();
  // 57 characters plus the three dots keep a long value at 60 in the log.
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  log::Warning("remote config: " + key + " is " + shown + ", not " + expected + "; it reads as " +
               readsAs);
}

}  // namespace

void JsonRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) {
  defaults_ = defaults;
}

void JsonRemoteConfig::FetchSucceeded(nlohmann::json values) {
  fetched_ = std::move(values);
  hasFetched_ = true;
  status_ = FetchStatus::Success;
  reason_ = FetchFailureReason::None;
  lastFetchTime_ = UtcTimestamp();
}

void JsonRemoteConfig::FetchFailed(FetchFailureReason reason, std::string throttledEndTime) {
  status_ = FetchStatus::Failure;
  reason_ = reason;
  throttledEndTime_ = std::move(throttledEndTime);
}

void JsonRemoteConfig::Activate(std::function<void()> done) {
  // The flag makes a second activation without a new fetch change nothing; `done` is called either
  // way.
  if (hasFetched_) {
    active_ = fetched_;
    hasFetched_ = false;
  }
  if (done) done();
}

const nlohmann::json* JsonRemoteConfig::Active(const std::string& key) const {
  auto it = active_.find(key);
  // Points into active_, so it holds only until the next Activate replaces that object.
  return it == active_.end() ? nullptr : &*it;
}

double JsonRemoteConfig::GetDouble(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
      // A text that is a number reads as that number, anything else as 0.
      const std::string& s = v->get_ref<const std::string&>();
      double parsed = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
      // The whole text must be consumed: "12.5" reads as 12.5, but "12px" stops at the p and falls
      // through to the warning and 0.
      if (ec == std::errc() && end == s.data() + s.size()) return parsed;
    }
    WrongType(key, *v, "a number", "0");
    return 0;
  }
  auto it = defaults_.find(key);
  return it == defaults_.end() ? 0 : it->second;
}

bool JsonRemoteConfig::GetBool(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
      const std::string s = LowerAscii(v->get<std::string>());
      // Only these words count: the text "2" warns and reads as false, though the number 2 reads
      // as true.
      if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
      if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    }
    WrongType(key, *v, "true or false", "false");
    return false;
  }
  auto it = defaults_.find(key);
  return it != defaults_.end() && it->second != 0;
}

std::string JsonRemoteConfig::GetString(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    return v->dump();
  }
  auto it = defaults_.find(key);
  if (it == defaults_.end()) return {};
  // Defaults are doubles, so a default of 1 reads as "1.0", while a fetched integer 1 reads as
  // "1".
  nlohmann::json n = it->second;
  return n.dump();
}

std::string LowerAscii(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace qm::services

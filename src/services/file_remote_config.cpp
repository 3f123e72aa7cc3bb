#include "services/file_remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "services/jsonl_file.h"

namespace qm::services {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void FileRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) {
  defaults_ = defaults;
}

void FileRemoteConfig::Fetch(double, std::function<void(bool)> done) {
  std::error_code ec;
  const std::filesystem::path& file =
      fallback_.empty() || std::filesystem::exists(file_, ec) ? file_ : fallback_;
  auto fail = [&](const std::string& why) {
    log::Warning("remote config: " + file.string() + ": " + why);
    status_ = FetchStatus::Failure;
    reason_ = FetchFailureReason::Error;
    if (done) done(false);
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read; the values stay as they were");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json values = nlohmann::json::parse(text.str(), nullptr, false);
  if (values.is_discarded()) return fail("not valid JSON; the values stay as they were");
  if (!values.is_object())
    return fail("expected an object of variable names to values; the values stay as they were");
  fetched_ = std::move(values);
  hasFetched_ = true;
  status_ = FetchStatus::Success;
  reason_ = FetchFailureReason::None;
  lastFetchTime_ = UtcTimestamp();
  if (done) done(true);
}

void FileRemoteConfig::Activate(std::function<void()> done) {
  if (hasFetched_) {
    active_ = fetched_;
    hasFetched_ = false;
  }
  if (done) done();
}

const nlohmann::json* FileRemoteConfig::Active(const std::string& key) const {
  auto it = active_.find(key);
  return it == active_.end() ? nullptr : &*it;
}

double FileRemoteConfig::GetDouble(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
      // A text that is a number reads as that number, anything else as 0.
      const std::string& s = v->get_ref<const std::string&>();
      double parsed = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
      return ec == std::errc() && end == s.data() + s.size() ? parsed : 0;
    }
    return 0;
  }
  auto it = defaults_.find(key);
  return it == defaults_.end() ? 0 : it->second;
}

bool FileRemoteConfig::GetBool(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
      const std::string s = Lower(v->get<std::string>());
      return s == "true" || s == "1" || s == "yes" || s == "on";
    }
    return false;
  }
  auto it = defaults_.find(key);
  return it != defaults_.end() && it->second != 0;
}

std::string FileRemoteConfig::GetString(const std::string& key) const {
  if (const nlohmann::json* v = Active(key)) {
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    return v->dump();
  }
  auto it = defaults_.find(key);
  if (it == defaults_.end()) return {};
  nlohmann::json n = it->second;
  return n.dump();
}

}  // namespace qm::services

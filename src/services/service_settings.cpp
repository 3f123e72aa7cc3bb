/*
 * Builds the settings in layers on one ServiceSettings object: built-in defaults, then the shipped
 * file, then the data folder's file, then the command line. Each layer writes only the fields it
 * names, so a later one wins field by field. SettingsReader does the checking for the files: a
 * rejected value is logged and the field keeps what the layer before it left there.
 */
#include "services/service_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace qm::services {
namespace {

using nlohmann::json;

// Each reading method takes the setting as `out` and writes it only after the value has passed its
// checks; an absent field returns without a warning. The reader keeps references to the path and
// the document, so both must outlive it, as they do in ReadFile.
class SettingsReader {
 public:
  SettingsReader(const std::filesystem::path& file, const json& doc) : file_(file), doc_(doc) {}

  void Number(const char* section, const char* field, double low, double high, double& out) {
    const json* value = Find(section, field);
    if (!value) return;
    // Both bounds are allowed: a fill rate of 1 passes, 1.5 is logged and ignored. The type is
    // tested first because get<double>() throws on a value such as a string.
    if (!value->is_number() || value->get<double>() < low || value->get<double>() > high) {
      Warn(section, field, "must be a number from " + Format(low) + " to " + Format(high));
      return;
    }
    out = value->get<double>();
  }

  void Bool(const char* section, const char* field, bool& out) {
    const json* value = Find(section, field);
    if (!value) return;
    if (!value->is_boolean()) return Warn(section, field, "must be true or false");
    out = value->get<bool>();
  }

  void Text(const char* section, const char* field, std::string& out) {
    const json* value = Find(section, field);
    if (!value) return;
    if (!value->is_string()) return Warn(section, field, "must be a string");
    out = value->get<std::string>();
  }

  void Consent(const char* section, const char* field, ConsentOutcome& out) {
    const json* value = Find(section, field);
    if (!value) return;
    // A value that is not a string becomes nullopt, so it ends in the same warning as an unknown
    // word.
    std::optional<ConsentOutcome> outcome =
        value->is_string() ? ParseConsentOutcome(value->get<std::string>()) : std::nullopt;
    if (!outcome)
      return Warn(section, field,
                  "must be \"required\", \"not-required\", \"error\" or \"no-form\"");
    out = *outcome;
  }

  void GeographyText(const char* section, const char* field, std::string& out) {
    // Starts from the current value, so when the field is absent, or Text has already warned about
    // its type, the check below sees the old setting again and adds no second warning.
    std::string text = out;
    Text(section, field, text);
    if (text == "disabled" || text == "eea" || text == "not-eea")
      out = text;
    else
      Warn(section, field, "must be \"disabled\", \"eea\" or \"not-eea\"");
  }

 private:
  const json* Find(const char* section, const char* field) const {
    auto s = doc_.find(section);
    // A section that is not an object counts as absent; calling find with a field name is only
    // meaningful on an object.
    if (s == doc_.end() || !s->is_object()) return nullptr;
    auto f = s->find(field);
    return f == s->end() ? nullptr : &*f;
  }
  void Warn(const char* section, const char* field, const std::string& what) const {
    log::Warning("service settings " + file_.string() + ": " + section + "." + field + " " + what +
                 "; the value is left as it was");
  }
  // Shortens std::to_string's six decimals for the warnings: 0.01 comes as "0.010000" and leaves
  // as "0.01". For 600 the zeros go only as far as the point, which is then dropped, so "600."
  // becomes "600" and not "6".
  static std::string Format(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  const std::filesystem::path& file_;
  const json& doc_;
};

void ReadFile(const std::filesystem::path& file, ServiceSettings& settings) {
  std::error_code ec;
  // The error code overload keeps a path that cannot be examined from throwing; it is passed over
  // like a missing file.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return;
  std::ifstream in(file);
  // With exceptions off, a syntax error gives a discarded value, which the next check catches.
  json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::Warning("service settings " + file.string() +
                 ": not a JSON object; its settings are ignored");
    return;
  }
  SettingsReader r(file, doc);
  r.Bool("ads", "enabled", settings.adsEnabled);
  r.Number("mediation", "fillRate", 0, 1, settings.mediation.fillRate);
  r.Number("mediation", "latencySeconds", 0, 600, settings.mediation.latencySeconds);
  r.Text("mediation", "appKey", settings.mediation.appKey);
  // Number writes doubles, so the seed makes a round trip through one. A double holds every 32-bit
  // value exactly, and the upper bound keeps the cast back in range; a fraction is cut off, 2.9
  // becoming 2.
  double seed = settings.mediation.seed;
  r.Number("mediation", "seed", 0, 4294967295.0, seed);
  settings.mediation.seed = static_cast<unsigned>(seed);
  r.Number("mediation", "interstitialSeconds", 0, 600, settings.mediation.interstitialSeconds);
  r.Number("mediation", "rewardedSeconds", 0, 600, settings.mediation.rewardedSeconds);
  r.Bool("mediation", "rewardBeforeClose", settings.mediation.rewardBeforeClose);
  r.Number("mediation", "revenuePerImpression", 0, 100, settings.mediation.revenuePerImpression);
  r.Number("mobileAds", "fillRate", 0, 1, settings.mobileAds.fillRate);
  r.Number("mobileAds", "latencySeconds", 0, 600, settings.mobileAds.latencySeconds);
  r.Consent("consent", "outcome", settings.consent);
  r.GeographyText("consent", "debugGeography", settings.debugGeography);
  r.Number("consent", "latencySeconds", 0, 60, settings.consentLatencySeconds);
  r.Text("remoteConfig", "source", settings.remoteConfig);
  // The lower bound is above zero, so a file cannot set a timeout of 0.
  r.Number("remoteConfig", "timeoutSeconds", 0.01, 60, settings.remoteConfigTimeoutSeconds);
}

ServiceOverrides& Overrides() {
  static ServiceOverrides overrides;
  return overrides;
}

}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& assetDir,
                                    const std::filesystem::path& dataDir,
                                    const ServiceOverrides& overrides) {
  ServiceSettings settings;
  if (!assetDir.empty()) ReadFile(assetDir / "Services" / kServiceSettingsFile, settings);
  if (!dataDir.empty()) ReadFile(dataDir / kServiceSettingsFile, settings);
  // One command-line value sets both advert networks, though the files can set them apart.
  if (overrides.adsFill) {
    settings.mediation.fillRate = *overrides.adsFill;
    settings.mobileAds.fillRate = *overrides.adsFill;
  }
  if (overrides.adsLatency) {
    settings.mediation.latencySeconds = *overrides.adsLatency;
    settings.mobileAds.latencySeconds = *overrides.adsLatency;
  }
  if (overrides.consent) settings.consent = *overrides.consent;
  if (overrides.remoteConfig) settings.remoteConfig = *overrides.remoteConfig;
  // This switch only turns adverts off; when it is not given, the files' adsEnabled stands.
  if (overrides.noAds) settings.adsEnabled = false;
  return settings;
}

std::optional<ConsentOutcome> ParseConsentOutcome(const std::string& text) {
  if (text == "required") return ConsentOutcome::Required;
  if (text == "not-required") return ConsentOutcome::NotRequired;
  if (text == "error") return ConsentOutcome::Error;
  if (text == "no-form") return ConsentOutcome::NoForm;
  return std::nullopt;
}

const char* ConsentOutcomeName(ConsentOutcome outcome) {
  switch (outcome) {
    case ConsentOutcome::Required:
      return "required";
    case ConsentOutcome::NotRequired:
      return "not-required";
    case ConsentOutcome::Error:
      return "error";
    case ConsentOutcome::NoForm:
      return "no-form";
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // return.
  return "not-required";
}

// Replaces the earlier overrides as a whole rather than merging them. They take effect only when a
// caller passes them to LoadServiceSettings.
void SetCommandLineOverrides(ServiceOverrides overrides) { Overrides() = std::move(overrides); }
const ServiceOverrides& CommandLineOverrides() { return Overrides(); }

}  // namespace qm::services

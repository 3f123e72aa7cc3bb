/*
 * Decides locally whether the player must be asked for consent, asks, and remembers the answer.
 * RequestUpdate turns the configured outcome, the geography and the kept answer into a status, and
 * the other calls work from that status. It has to succeed first: until then the status is
 * Unknown, so ShowFormIfRequired passes straight through and CanRequestAds says no. A press on the
 * form reaches Answer, which closes the form, stores the decision in memory and in the file, and
 * runs the callback held since the form opened. The next update reads that file back.
 */
#include "services/desktop_consent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "services/desktop_consent_form.h"
#include "services/jsonl_file.h"
#include "services/service_clock.h"

namespace qm::services {
namespace {

// Disabled leaves the switch for the shared return, so a value outside the enum also comes out as
// "disabled" and no path ends without a string.
const char* GeographyName(DebugGeography g) {
  switch (g) {
    case DebugGeography::EEA:
      return "the European Economic Area";
    case DebugGeography::NotEEA:
      return "outside the European Economic Area";
    case DebugGeography::Disabled:
      break;
  }
  return "disabled";
}

// The match is exact and case-sensitive; any other text, a misspelling included, counts as
// Disabled without a log line.
DebugGeography ParseGeography(const std::string& text) {
  if (text == "eea") return DebugGeography::EEA;
  if (text == "not-eea") return DebugGeography::NotEEA;
  return DebugGeography::Disabled;
}

// Two ids "a" and "b" give "a, b"; an empty list gives "none", so the log line never ends in a
// blank.
std::string JoinIds(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ", ") + id;
  return out.empty() ? "none" : out;
}

}  // namespace

std::optional<bool> ReadConsentDecision(const std::filesystem::path& file) {
  std::error_code ec;
  // A missing file is the normal first start and returns none without a warning; the error_code
  // overload keeps a failed lookup from throwing.
  if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // With exceptions turned off, broken or empty text gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  // The order matters: "decision" is looked up only once the document is known to be an object
  // that contains it, and compared only once it is known to be a string.
  if (!in || doc.is_discarded() || !doc.is_object() || !doc.contains("decision") ||
      !doc["decision"].is_string() ||
      (doc["decision"] != "consented" && doc["decision"] != "refused")) {
    log::Warning("consent: " + file.string() +
                 ": not a kept answer ({\"decision\": \"consented\" or \"refused\"}); the "
                 "player is asked again");
    return std::nullopt;
  }
  return doc["decision"] == "consented";
}

bool WriteConsentDecision(const std::filesystem::path& file, bool consented) {
  // The ordered variant writes the keys as inserted, the decision before the time.
  nlohmann::ordered_json doc;
  doc["decision"] = consented ? "consented" : "refused";
  doc["time"] = UtcTimestamp();
  // The text goes to a sibling file first ("consent.json.tmp" for "consent.json"), and the rename
  // then swaps it in as one step.
  std::filesystem::path temp = file;
  temp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    // Flushing here brings a late write error, such as a full disk, into the stream state before
    // it is tested. The enclosing block then closes the file ahead of the rename.
    out.flush();
    if (!out) {
      log::Warning("consent: " + temp.string() +
                   ": cannot be written; the answer holds for this run only");
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log::Warning("consent: " + file.string() + ": cannot be replaced (" + ec.message() +
                 "); the answer holds for this run only");
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::unique_ptr<DesktopConsent> MakeDesktopConsent(const ServiceSettings& settings,
                                                   const std::filesystem::path& dataDir) {
  DesktopConsent::Options options;
  options.outcome = settings.consent;
  options.debugGeography = settings.debugGeography;
  options.latencySeconds = settings.consentLatencySeconds;
  // Without a data folder the path stays empty, which makes reads return none and makes Answer
  // skip the write.
  if (!dataDir.empty()) options.decisionFile = dataDir / kConsentDecisionFile;
  return std::make_unique<DesktopConsent>(std::move(options));
}

DesktopConsent::DesktopConsent(Options options) : options_(std::move(options)) {}

bool DesktopConsent::InEea(const ConsentRequestParameters& parameters) const {
  // The request's debug settings come first, as on the phone; then the settings' own.
  DebugGeography geography =
      parameters.hasDebugSettings ? parameters.debugGeography : DebugGeography::Disabled;
  // A request whose debug geography is Disabled falls through to the settings too. With outcome
  // Required and "not-eea" in the settings the result is false, so the debug geography outweighs
  // the outcome.
  if (geography == DebugGeography::Disabled) geography = ParseGeography(options_.debugGeography);
  if (geography == DebugGeography::EEA) return true;
  if (geography == DebugGeography::NotEEA) return false;
  // No debug geography: the configured outcome says where the device is.
  return options_.outcome != ConsentOutcome::NotRequired;
}

void DesktopConsent::RequestUpdate(const ConsentRequestParameters& parameters,
                                   std::function<void(const std::string&)> done) {
  // Stored before the wait, so lastRequest() shows the parameters even when the update goes on to
  // fail.
  lastRequest_ = parameters;
  if (parameters.hasDebugSettings)
    log::Info(std::string("consent: debug geography ") + GeographyName(parameters.debugGeography) +
              ", test devices: " + JoinIds(parameters.testDeviceIds));
  // The callback uses members after a wait in which the service may have been destroyed, hence the
  // guard.
  AfterRealSeconds(
      options_.latencySeconds, guard_.Guard([this, parameters, done = std::move(done)] {
        // A failed update leaves status, decision and updated_ as they were; after a first failure
        // the status is still Unknown.
        if (options_.outcome == ConsentOutcome::Error) {
          log::Info("consent: the consent information could not be updated (--consent error)");
          if (done)
            done("the consent information could not be updated (no answer from the server)");
          return;
        }
        updated_ = true;
        // The file is read whatever the geography. Where consent is not required, a kept refusal
        // is loaded but CanRequestAds does not look at it.
        decision_ = ReadConsentDecision(options_.decisionFile);
        if (!InEea(parameters))
          status_ = ConsentStatus::NotRequired;
        else if (decision_)
          status_ = ConsentStatus::Obtained;
        else
          status_ = ConsentStatus::Required;
        // Dereferencing decision_ relies on the branch above, which sets Obtained only when a
        // decision is held.
        log::Info(std::string("consent: ") +
                  (status_ == ConsentStatus::NotRequired ? "not required here"
                   : status_ == ConsentStatus::Obtained
                       ? (*decision_ ? "consent kept from an earlier run"
                                     : "refusal kept from an earlier run")
                       : "required; the form is to be shown"));
        if (done) done({});
      }));
}

// False under the no-form outcome although the status is Required, and false again once an answer
// has made it Obtained.
bool DesktopConsent::IsFormAvailable() const {
  return updated_ && status_ == ConsentStatus::Required &&
         options_.outcome != ConsentOutcome::NoForm;
}

void DesktopConsent::ShowFormIfRequired(std::function<void(const std::string&)> done) {
  // Nothing to ask: done runs at once, inside this call, with an empty error. Unknown takes this
  // path as well.
  if (status_ != ConsentStatus::Required) {
    if (done) done({});
    return;
  }
  // The second caller gets the error, while the first caller's formDone_ stays in place for the
  // answer.
  if (form_) {
    if (done) done("a consent form is already showing");
    return;
  }
  if (options_.outcome == ConsentOutcome::NoForm) {
    // This callback touches no member, so it is scheduled without the guard.
    AfterRealSeconds(options_.latencySeconds, [done = std::move(done)] {
      log::Info("consent: the consent form could not be loaded (--consent no-form)");
      if (done) done("the consent form could not be loaded");
    });
    return;
  }
  formDone_ = std::move(done);
  // The form is kept across scene loads and can outlive the service; the token stops a late press
  // from reaching a destroyed object.
  form_ = &BuildConsentForm([this, alive = guard_.Token()](bool consented) {
    if (!alive.expired()) Answer(consented);
  });
  log::Info("consent: form shown");
}

// A refusal also has the status Obtained, so the decision itself must be checked. Unknown and
// Required both give false.
bool DesktopConsent::CanRequestAds() const {
  if (status_ == ConsentStatus::NotRequired) return true;
  if (status_ == ConsentStatus::Obtained) return decision_.value_or(false);
  return false;
}

GameObject* DesktopConsent::form() const { return form_.get(); }

void DesktopConsent::Answer(bool consented) {
  GameObject* form = form_.get();
  // With no form up the call does nothing, so a second press cannot answer twice.
  if (!form) return;
  Destroy(*form);
  form_ = nullptr;
  decision_ = consented;
  status_ = ConsentStatus::Obtained;
  log::Info(std::string("consent: the player ") + (consented ? "consented" : "did not consent"));
  if (!options_.decisionFile.empty()) WriteConsentDecision(options_.decisionFile, consented);
  // The callback is moved out and the member cleared before it runs, so that it can call back into
  // the service without finding itself still stored.
  auto done = std::move(formDone_);
  formDone_ = nullptr;
  if (done) done({});
}

}  // namespace qm::services

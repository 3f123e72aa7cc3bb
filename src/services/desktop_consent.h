#pragma once
// The consent service's desktop stand-in. What the update answers comes from the settings
// (--consent required|not-required|error|no-form); a required consent shows a form in the
// window, answered with the mouse; the player's answer is kept in the data folder, so a later
// start does not ask again. Answers come on the main thread, in the frame, after the
// configured latency of real time.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/consent.h"
#include "platform/scene.h"
#include "services/service_clock.h"
#include "services/service_settings.h"

namespace qm::services {

inline constexpr const char* kConsentDecisionFile = "consent.json";

class DesktopConsent : public Consent {
 public:
  struct Options {
    ConsentOutcome outcome = ConsentOutcome::NotRequired;
    /// "disabled", "eea" or "not-eea": where the device is believed to be, unless the
    /// request's own debug settings say otherwise.
    std::string debugGeography = "disabled";
    /// Where the player's answer is kept; empty: not kept.
    std::filesystem::path decisionFile;
    double latencySeconds = 0;
  };
  explicit DesktopConsent(Options options);

  void RequestUpdate(const ConsentRequestParameters& parameters,
                     std::function<void(const std::string& error)> done) override;
  ConsentStatus Status() const override { return status_; }
  bool IsFormAvailable() const override;
  void ShowFormIfRequired(std::function<void(const std::string& error)> done) override;
  bool CanRequestAds() const override;

  /// The form in the window while it is up (nullptr otherwise).
  GameObject* form() const;
  /// The player's answer to the form (the form's buttons call this).
  void Answer(bool consented);
  /// What the last update was asked with.
  const std::optional<ConsentRequestParameters>& lastRequest() const { return lastRequest_; }

 private:
  bool InEea(const ConsentRequestParameters& parameters) const;

  Options options_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool updated_ = false;
  std::optional<bool> decision_;  // the player's answer, from the file or the form
  std::optional<ConsentRequestParameters> lastRequest_;
  Ref<GameObject> form_;
  std::function<void(const std::string&)> formDone_;
  AnswerGuard guard_;  // last: expires first
};

/// The stand-in as the settings describe it, keeping its answer in the data folder.
std::unique_ptr<DesktopConsent> MakeDesktopConsent(const ServiceSettings& settings,
                                                   const std::filesystem::path& dataDir);

/// The answer kept in `file`: true consented, false refused, none when there is none (a file
/// that cannot be read is logged and counts as none).
std::optional<bool> ReadConsentDecision(const std::filesystem::path& file);
/// Keeps the answer in `file` (replaced whole, so a crash leaves the old or the new one);
/// false, logged, when it cannot be written.
bool WriteConsentDecision(const std::filesystem::path& file, bool consented);

}  // namespace qm::services

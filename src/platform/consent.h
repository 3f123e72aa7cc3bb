#pragma once
// The consent service: asks whether the player must be asked before adverts, shows its form.
#include <functional>
#include <string>
#include <vector>

namespace qm::services {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

/// Where the service is told to believe the device is, for testing.
enum class DebugGeography { Disabled, EEA, NotEEA };

/// What a consent information update is asked with.
struct ConsentRequestParameters {
  /// Tags the player as under the age of consent.
  bool tagForUnderAgeOfConsent = false;
  /// Debug settings, used only when hasDebugSettings is set.
  bool hasDebugSettings = false;
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
};

class Consent {
 public:
  virtual ~Consent() = default;
  /// Updates the consent information; `done` gets an error text, empty on success, on the
  /// main thread.
  virtual void RequestUpdate(const ConsentRequestParameters& parameters,
                             std::function<void(const std::string& error)> done) = 0;
  virtual ConsentStatus Status() const = 0;
  /// Whether a form can be shown now.
  virtual bool IsFormAvailable() const = 0;
  /// Loads and shows the form when one is required (answers at once when none is); `done`
  /// gets an error text, empty on success.
  virtual void ShowFormIfRequired(std::function<void(const std::string& error)> done) = 0;
  /// True when adverts may be requested.
  virtual bool CanRequestAds() const = 0;
};

/// The run's service (a silent one when none is installed).
Consent& ConsentService();

}  // namespace qm::services
